// The main menu: items with captions (ampersand for the access letter), separators, shortcuts.
#pragma once

#include "toolkit/Control.h"

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

class TMenuItem : public TObject
{
public:
    TMenuItem(const std::string& name, const std::string& caption, const std::string& shortCut,
              QMenu* menu, QAction* action);
    TNotifyEvent OnClick;
    const std::string& Caption() const { return caption; }
    const std::string& ShortCut() const { return shortCut; }
    bool IsSeparator() const { return caption == "-"; }
    // Runs the item's command as choosing it would.
    void Click();
    // Adds an item below this one; caption "-" makes a separator line.
    TMenuItem* Add(const std::string& name, const std::string& caption,
                   const std::string& shortCut = "");
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items; }
    QAction* Action() const { return action; }

private:
    std::string caption;
    std::string shortCut;
    QMenu* menu;     // the drop-down this item opens, for a top-level item
    QAction* action; // the entry of this item in its parent menu
    std::vector<std::unique_ptr<TMenuItem>> items;
};

class TMainMenu : public TObject
{
public:
    TMainMenu(const std::string& name, QMenuBar* bar);
    TMenuItem* Add(const std::string& name, const std::string& caption);
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items; }

private:
    QMenuBar* bar;
    std::vector<std::unique_ptr<TMenuItem>> items;
};
