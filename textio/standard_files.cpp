/*
 * Both files start zeroed; startProcess clears, binds and opens them.
 */
#include "textio/standard_files.h"

namespace roundrobin {

TextFile StdInput = {};
TextFile StdOutput = {};

}  // namespace roundrobin
