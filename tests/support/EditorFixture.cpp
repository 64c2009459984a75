// The editor fixture: temporary folder, seams, invalidation log.
#include "EditorFixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <unistd.h>

// Each test runs inside its own new temporary folder, with fakes for dialogs, input and files
// installed before the window is built. The window is built by the first call of Editor(), so
// whatever a test prepares must come before that. TearDown destroys the window while the fakes are
// still installed, and only then detaches them and deletes the folder. The file helpers use the
// standard library directly, so they add nothing to `files.Calls` and cannot set off an armed
// fault.
std::ostream& operator<<(std::ostream& os, const Invalidation& inv)
{
    return os << (inv.Target.empty() ? "window" : inv.Target) << " " << ToString(inv.Rect);
}

void EditorTest::SetUp()
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previousDir = cwd;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "moravane-test-XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself, so the real folder name is known only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    ASSERT_EQ(chdir(folder.c_str()), 0);
    Application->SetDialogs(&dialogs);
    Application->SetInput(&input);
    Application->SetParams({});
    SetFileSystem(&files);
}

void EditorTest::TearDown()
{
    editor.reset();
    SetFileSystem(nullptr);
    Application->SetDialogs(nullptr);
    Application->SetInput(nullptr);
    Application->SetParams({});
    if (!previousDir.empty())
        (void)chdir(previousDir.c_str());
    std::error_code ignored;
    // A test may have taken away rights on its folder; without the owner's rights remove_all could
    // not list or delete the entries.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder, ignored);
}

TMain& EditorTest::Editor()
{
    if (!editor) {
        editor = std::make_unique<TMain>();
        // Attached after construction, so invalidations made by the constructor are not logged.
        editor->InvalidationObserver = [this](const std::string& target, const TRect& rect) {
            invalidations.push_back(Invalidation{target, rect});
        };
    }
    return *editor;
}

void EditorTest::StartWith(std::vector<std::string> params)
{
    Application->SetParams(std::move(params));
    Editor();
}

void EditorTest::WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << name;
}

std::vector<std::uint8_t> EditorTest::ReadBytes(const std::string& name) const
{
    std::ifstream in(name, std::ios::binary);
    // A missing file reads as no bytes, the same as an empty one.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool EditorTest::Exists(const std::string& name) const
{
    // symlink_status does not follow links, so a dangling link still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(name));
}

std::vector<std::string> EditorTest::FolderEntries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ShownEditorTest::SetUp()
{
    EditorTest::SetUp();
    Editor().Show();
    QApplication::setActiveWindow(Editor().Window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor().Window()));
}
