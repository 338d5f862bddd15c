/*
 * Prompts for a volume label, has DOS write it and redraws the header from a fresh read of the
 * drive; an empty or cancelled answer changes nothing.
 */
#include "fileops/volume_label.h"

#include <optional>
#include <string>

#include "dos/drives.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/file_window.h"
#include "ui/box.h"
#include "ui/menu_tables.h"

namespace fileops {

constexpr int labelLength = 11;

void setVolumeLabel() {
    std::optional<std::string> answer =
        ui::inputBox("Set volume label", "Enter new volume label: ", "", 0, labelLength);
    if (!answer || answer->empty()) return;
    std::string label = *answer;
    // Blanks fill the label to its full 11 characters, so "DATA" goes out with seven blanks after
    // it.
    label.resize(labelLength, ' ');
    filewin::DriveInfo* info = filewin::current.drive;
    if (info != nullptr) filewin::refreshVolumeLabel(*info);
    // What the disk holds afterwards is what the header shows, whatever the
    // write gave.
    dos::writeVolumeLabel(label);
    if (info != nullptr) filewin::refreshVolumeLabel(*info);
    filewin::drawHeaderFields();
}

void installVolumeLabelCommand() {
    ui::setMenuAction(ui::otherMenu, "Set Volume Label", setVolumeLabel);
}

}  // namespace fileops
