// A fresh editor window in an empty temporary folder, with every seam scripted.
#pragma once

#include "CaseName.h"
#include "Seams.h"
#include "TilePictures.h"
#include "ui/Mainunit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct Invalidation
{
    std::string Target; // "" for a rectangle of the window, else the control's name
    TRect Rect;         // client coordinates of the window
    bool operator==(const Invalidation&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Invalidation& inv);

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The window, created on first use so a test can first lay files and parameters out.
    TMain& Editor();
    void StartWith(std::vector<std::string> params);

    // Files in the test's folder (names relative to it).
    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> ReadBytes(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Names of the folder's entries, sorted; shows stray temporary files.
    std::vector<std::string> FolderEntries() const;
    const std::string& Folder() const { return folder; }

    ScriptedDialogs dialogs;
    FakeInput input;
    FaultyFileSystem files;
    std::vector<Invalidation> invalidations;

private:
    std::string folder;
    std::string previousDir;
    std::unique_ptr<TMain> editor;
};

// The window shown, exposed and active, so input travels as it does for a person.
class ShownEditorTest : public EditorTest
{
protected:
    void SetUp() override;
};
