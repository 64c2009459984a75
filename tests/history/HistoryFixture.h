// The history tests' fixture: a state folder of the test's own, the history installed with its
// warnings collected, and helpers to save, read versions back and find strays.
#pragma once

#include "EditorFixture.h"
#include "history/History.h"
#include "mvtiles/Commands.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Contents that differ by seed. The last byte is zero, so a bank of these bytes saves at their
// length (a bank whose last record ends in a non-zero byte is saved with one black record more).
inline std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i + 1 < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return bytes;
}

// Runs `body` in a child process; its exit code, or -1 when it did not exit.
inline int InChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        int code = 120;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A hold that notes where its end's calls lie among the file system's calls.
class TRecordedHold : public TReplaceHold
{
public:
    TRecordedHold(std::unique_ptr<TReplaceHold> hold, const std::vector<std::string>& calls,
                  std::size_t& from, std::size_t& to)
        : hold(std::move(hold)), calls(calls), from(from), to(to)
    {}
    void Ended(bool replaced) override
    {
        from = calls.size();
        if (hold)
            hold->Ended(replaced);
        to = calls.size();
    }

private:
    std::unique_ptr<TReplaceHold> hold;
    const std::vector<std::string>& calls;
    std::size_t& from;
    std::size_t& to;
};

class History : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const char* home = std::getenv("HOME");
        savedHome = home ? std::optional<std::string>(home) : std::nullopt;
        state = Folder() + "/state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        unsetenv("MORAVANE_HISTORY");
        InstallHistory([this](const std::string& file, const std::string& why) {
            warnings.push_back(file + ": " + why);
        });
    }

    void TearDown() override
    {
        SetReplaceHook({});
        SetOwnLinksQuery({});
        unsetenv("XDG_STATE_HOME");
        unsetenv("MORAVANE_HISTORY");
        if (savedHome)
            setenv("HOME", savedHome->c_str(), 1);
        HistoryLimits() = THistoryLimits{};
        EditorTest::TearDown();
    }

    void Save(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        ASSERT_EQ(WriteFileSafely(name, bytes.data(), bytes.size()), TWriteResult::Written);
    }

    // A 2624-byte bank opened, edited and saved, then cleared and saved again: the work that a
    // Clear and a habitual Ctrl+S replace. Gives the bank as saved before the Clear.
    std::vector<std::uint8_t> SaveClearSave()
    {
        WriteBytes("tiles.cga", Bytes(2624, 1));
        TMain& main = Editor();
        main.Tiles[0][0] = 3;
        main.mFileSave->Click();
        auto beforeClear = ReadBytes("tiles.cga");
        main.mFileClear->Click();
        main.mFileSave->Click();
        return beforeClear;
    }

    // Every version's contents, newest first.
    std::vector<std::vector<std::uint8_t>> Kept(const std::string& file)
    {
        std::vector<std::vector<std::uint8_t>> kept;
        for (std::size_t n = 1; n <= Versions(file).size(); ++n)
            kept.push_back(ReadVersion(file, n).value());
        return kept;
    }

    // Files under the history that are neither versions nor a folder's key: leftovers.
    std::vector<std::string> Strays()
    {
        std::vector<std::string> strays;
        if (!std::filesystem::exists(state))
            return strays;
        for (const auto& e : std::filesystem::recursive_directory_iterator(state)) {
            const std::string name = e.path().filename().string();
            const bool own = name == "path" || name == "lock" || name == "gone" ||
                             name == "device" || name == "sweep" || name.ends_with(".version");
            if (e.is_regular_file() && !own)
                strays.push_back(e.path().string());
        }
        return strays;
    }

    // The files' folders in the history, by their paths.
    std::vector<std::string> FileFolders()
    {
        std::vector<std::string> folders;
        const std::string root = state + "/moravane/history";
        if (!std::filesystem::exists(root))
            return folders;
        for (const auto& e : std::filesystem::directory_iterator(root))
            if (e.is_directory())
                folders.push_back(e.path().string());
        return folders;
    }

    std::string state;
    std::vector<std::string> warnings;
    std::optional<std::string> savedHome;
};

// mvtiles run in-process; its output and error text.
struct TRun
{
    int Code;
    std::string Out;
    std::string Err;
};

inline TRun Mvtiles(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = RunMvtiles(args, out, err);
    return TRun{code, out.str(), err.str()};
}
