#include "runtime/views.h"

namespace runtime {

ViewFlags views;

}  // namespace runtime
