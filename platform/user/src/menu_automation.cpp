// Test automation of menus: reading the open pop-ups and choosing items.
#include "menu_automation.h"

#include <functional>

namespace lintavo::user {

namespace {

thread_local std::function<bool(const std::vector<OpenMenuView>&)> t_step;

} // namespace

bool HasMenuIdleStep()
{
    return t_step != nullptr;
}

void RunMenuIdleStep(const std::vector<OpenMenuView>& menus)
{
    if (!t_step)
        return;
    // Taken out while it runs, so that a step opening a nested menu loop
    // does not run itself again.
    auto step = std::move(t_step);
    t_step = nullptr;
    if (step(menus) && !t_step)
        t_step = std::move(step);
}

void EndMenuIdleSteps()
{
    t_step = nullptr;
}

} // namespace lintavo::user

namespace lintavo::user::automation {

std::vector<OpenMenuView> OpenMenus()
{
    return CurrentMenuViews();
}

void WhileMenuOpen(std::function<bool(const std::vector<OpenMenuView>& menus)> step)
{
    t_step = std::move(step);
}

std::string PlainMenuText(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

bool ClickMenuItem(const char* text)
{
    std::vector<OpenMenuView> menus = OpenMenus();
    for (size_t depth = menus.size(); depth-- > 0;)
        for (const MenuItemView& item : menus[depth].items)
            if (PlainMenuText(item.text) == text) {
                Click({ (item.rect.left + item.rect.right) / 2, (item.rect.top + item.rect.bottom) / 2 });
                return true;
            }
    return false;
}

} // namespace lintavo::user::automation
