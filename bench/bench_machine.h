// The virtual PC the benchmarks run on: a scripted frontend, drive C: over a
// host directory, the default settings on the colour screen, and the first
// window with room for the entries asked for, its header frame drawn.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/settings.h"
#include "dos/bios.h"
#include "dos/drives.h"
#include "dos/scripted_frontend.h"
#include "filewin/display.h"
#include "filewin/drive_info.h"
#include "filewin/entry_store.h"
#include "filewin/file_window.h"
#include "ui/screen.h"
#include "ui/status_line.h"

namespace bench {

// The scripted frontend the machine runs on (a benchmark that switches to the
// terminal frontend switches back to it).
inline dos::ScriptedFrontend& scriptedFrontend() {
    static dos::ScriptedFrontend scripted;
    return scripted;
}

// `zlpc` as the ZLPC variable; without EMS the window's entries come from
// DOS memory, which holds more of them than EMS pages do.
inline void startMachine(const std::string& driveRoot, const char* zlpc, unsigned entries,
                         bool useEms = true) {
    dos::setFrontend(&scriptedFrontend());
    setenv("ZLPC", zlpc, 1);
    setenv("ZLDRIVES", ("C=" + driveRoot).c_str(), 1);
    if (chdir(driveRoot.c_str()) != 0) std::abort();
    dos::startMachine();
    dos::startDrives();
    config::settings = config::defaultSettings();
    config::settings.useEms = useEms ? 1 : 0;
    config::settings.filesPerWindow = static_cast<std::uint16_t>(entries);
    std::memcpy(config::liveColors, config::settings.colorColors, sizeof config::liveColors);
    ui::setVideoSegment(dos::colorSegment);

    filewin::current = filewin::initialWindow();
    filewin::current.selectionAttributes = 0x40 | 0x20 | 0x10 | 0x01;
    filewin::allocateEntryArea(filewin::current, entries);
    filewin::mapEntryArea(filewin::current);
    filewin::refreshDriveInfo('C');
    ui::statusOutput = true;
    filewin::drawHeaderFrame();
}

}  // namespace bench
