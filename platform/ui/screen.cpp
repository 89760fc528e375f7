/*
 * Asks the current UiModule for its size on each call, so a resize shows at once.
 */
#include "platform/ui/screen.h"

#include "platform/ui/ui_module.h"

namespace platform {

int Screen::width() {
    const UiModule* ui = UiModule::current();
    return ui ? ui->screenWidth() : UiModule::defaultWidth;
}

int Screen::height() {
    const UiModule* ui = UiModule::current();
    return ui ? ui->screenHeight() : UiModule::defaultHeight;
}

} // namespace platform
