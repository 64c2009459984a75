// Menu items over QMenu and QAction.
#include "toolkit/Menus.h"

#include "toolkit/Application.h"
#include "toolkit/QtBridge.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

TMenuItem::TMenuItem(const std::string& name, const std::string& caption,
                     const std::string& shortCut, QMenu* menu, QAction* action)
    : caption(caption), shortCut(shortCut), menu(menu), action(action)
{
    Name = name;
    // Only the QAction gets this text as its object name; the visible caption stays separate.
    action->setObjectName(ToQt(name));
    if (!shortCut.empty()) {
        action->setShortcut(QKeySequence(ToQt(shortCut)));
        // The shortcut fires only while the window holding the action is active.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // The handler captures this, so the item must keep its address; the unique_ptr lists that own
    // items hold it still as they grow.
    if (!IsSeparator())
        QObject::connect(action, &QAction::triggered, [this] { Fire(OnClick, this); });
}

void TMenuItem::Click()
{
    if (!IsSeparator())
        Fire(OnClick, this);
}

// Needs an item that has a drop-down: entries made here get a null menu, so they can't take items
// of their own. The returned pointer stays owned by this item.
TMenuItem* TMenuItem::Add(const std::string& name, const std::string& text, const std::string& key)
{
    QAction* entry = text == "-" ? menu->addSeparator() : menu->addAction(ToQt(text));
    items.push_back(std::make_unique<TMenuItem>(name, text, key, nullptr, entry));
    return items.back().get();
}

TMainMenu::TMainMenu(const std::string& name, QMenuBar* bar) : bar(bar)
{
    Name = name;
}

TMenuItem* TMainMenu::Add(const std::string& name, const std::string& caption)
{
    QMenu* menu = bar->addMenu(ToQt(caption));
    items.push_back(std::make_unique<TMenuItem>(name, caption, "", menu, menu->menuAction()));
    return items.back().get();
}
