// Fuzzes the viewer's reading of a file's bytes: the mode, Ascii and hex
// lines in 7 and 8 bits at a scrolled column, moving back by lines,
// aligning, and the searches both ways, over arbitrary bytes as the file.
// The first byte chooses the settings, the next few are the search string.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dos/memory.h"
#include "dos/scripted_frontend.h"
#include "viewer/view_buffer.h"
#include "viewer/view_find.h"
#include "viewer/view_lines.h"

namespace {

using namespace viewer;

void check(bool holds) {
    if (!holds) std::abort();
}

// Reads up to 22 lines from the current position. Each must move the position on, but not past the
// file's end, and a line without content must have no columns.
void readPage(std::int64_t size) {
    ViewLine line;
    for (int row = 0; row < 22 && moreToShow(); ++row) {
        std::int64_t before = viewTell();
        readLine(line);
        check(viewTell() > before && viewTell() <= size);
        check(line.hasContent || line.columns == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static dos::ScriptedFrontend frontend;
    static bool started = false;
    if (!started) {
        dos::setFrontend(&frontend);
        dos::startMemory();
        started = true;
    }
    if (size < 2) return 0;
    const std::uint8_t flags = data[0];
    // 1 to 8 bytes: a second byte of 0x0A gives 1 + 2 = 3, so the string is bytes 2 to 4 and the
    // file starts at byte 5. The file may be empty.
    const std::size_t stringLength = 1 + (data[1] & 7);
    if (size < 2 + stringLength) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 2), stringLength);
    const std::uint8_t* bytes = data + 2 + stringLength;
    const std::int64_t length = static_cast<std::int64_t>(size - 2 - stringLength);

    int fd = memfd_create("viewed", 0);
    if (fd < 0) return 0;
    if (write(fd, bytes, static_cast<std::size_t>(length)) != length) {
        close(fd);
        return 0;
    }
    viewOpen(fd);
    // The view state is global, so it is reset to keep the settings of the last input out of this
    // run.
    view = ViewState{};
    view.viewFileSize = length;
    view.viewMask = flags & 1 ? 127 : 255;
    // 0 to 91 in steps of 13.
    view.viewColumn = static_cast<std::uint16_t>((flags >> 1) & 7) * 13;
    view.viewMode = detectMode();
    if (flags & 0x10) view.viewMode = ViewMode::Hexadecimal;
    check(viewTell() == 0);

    readPage(length);
    // No count limits this loop: it ends only if the skips reach the end of the file.
    while (moreToShow())
        skipPastLineEnd();
    for (int i = 0; i < 3; ++i) {
        std::int64_t before = viewTell();
        int moved = moveBackLines(22);
        check(moved >= 0 && moved <= 22 && viewTell() <= before);
        readPage(length);
    }
    view.viewTop = length / 2;
    // Aligning may only move the top back: for a file of 7 bytes it starts at 3 and must end at 0
    // to 3.
    alignTop();
    check(view.viewTop >= 0 && view.viewTop <= length / 2);
    readPage(length);

    const bool caseMatch = flags & 0x20;
    viewSeek(view.viewTop);
    std::int64_t forward = searchForward(text, caseMatch);
    check(forward == notFound || (forward >= view.viewTop && forward + 1 <= length));
    viewSeek(length);
    // The whole string must lie in the file: 3 bytes found in a file of 8 start at 5 or before.
    std::int64_t backward = searchBackward(text, caseMatch);
    check(backward == notFound ||
          (backward >= 0 && backward + static_cast<std::int64_t>(stringLength) <= length));
    viewClose();
    close(fd);
    return 0;
}
