/*
 * Defines both standard files zeroed, so Unbound until bind names them.
 */
#include "textio/standard_files.h"

TextFile StdInput = {};
TextFile StdOutput = {};
