// "Toggle DOS Verify": the DOS verify flag flipped, the status line after it.
#pragma once

namespace fileops {

void toggleDosVerify();  // "Toggle DOS Verify"
void installDosVerifyCommand();

}  // namespace fileops
