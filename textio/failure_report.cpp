#include "textio/failure_report.h"

#include "textio/device_errors.h"
#include "textio/message_line.h"
#include "textio/system_services.h"
#include "textio/text_file.h"

namespace roundrobin {

namespace {

// By FailedStep, in its order.
const char* const verbs[] = {"open", "create", "read", "write", "close"};
static_assert(sizeof verbs / sizeof verbs[0] == static_cast<int>(FailedStep::Close) + 1);

// The words for a code that the text layer stored of its own.
const char* textRuleMeaning(uint16_t code) {
  switch (code) {
    case IoWriteIncomplete:
      return "disk full";
    case IoNotBound:
      return "no file name bound";
    case IoNotOpen:
      return "file not open";
    case IoNotOpenForInput:
      return "file not open for reading";
    case IoNotOpenForOutput:
      return "file not open for writing";
    case IoSameFile:
      return "it is the file being read";
    case IoStandardErrorFile:
      return "it is the file standard error writes";
    case IoMaybeBeingRead:
      return "it may be the file being read";
    case IoMaybeStandardOutput:
      return "it may be standard output's file";
    case IoMaybeStandardError:
      return "it may be standard error's file";
  }
  return nullptr;
}

void appendReason(MessageLine& line, const FailureRecord& failure) {
  // A name too long for the tool is refused before any request: the system's
  // own words would tell of its limit, not of this one.
  bool opening = failure.step == FailedStep::Open || failure.step == FailedStep::Create;
  static_assert(MaxFileNameLength == 79, "the words below name the limit");
  if (opening && failure.file->nameTooLong) {
    appendText(line, "file names are limited to 79 bytes");
    return;
  }
  const Failure& what = failure.failure;
  const char* meaning = nullptr;
  switch (what.source) {
    case CodeSource::TextLayer:
      meaning = textRuleMeaning(what.code);
      break;
    case CodeSource::Device:  // one without words of its own reads as the system says
      meaning = deviceErrorMeaning(what.code);
      [[fallthrough]];
    case CodeSource::System:
      if (meaning == nullptr) meaning = services().describe(what.code);
      break;
  }
  if (meaning != nullptr) {
    appendText(line, meaning);
    return;
  }
  appendText(line, "failure code ");
  appendNumber(line, what.code);
}

}  // namespace

void reportFailure(const FailureRecord& failure) {
  MessageLine line;
  startMessage(line);
  appendText(line, "cannot ");
  appendText(line, verbs[static_cast<int>(failure.step)]);
  appendText(line, " ");
  appendFileName(line, *failure.file);
  appendText(line, ": ");
  appendReason(line, failure);
  sendMessage(line);
}

}  // namespace roundrobin
