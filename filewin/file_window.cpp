/*
 * Defines the one current window record and its starting values; fields that initialWindow does
 * not set are zero.
 */
#include "filewin/file_window.h"

#include "filewin/sorting.h"

namespace filewin {

FileWindow current = initialWindow();

FileWindow initialWindow() {
    FileWindow w{};
    w.top = 7;
    w.height = 17;
    w.listTop = 7;
    w.listRows = 17;
    w.capacity = 1000;
    w.sortOrder = sortAscending;
    w.compare = compareByName;
    w.maskSense = 1;
    return w;
}

}  // namespace filewin
