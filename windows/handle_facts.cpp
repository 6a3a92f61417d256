#include "windows/handle_facts.h"

#include "windows/win32_codes.h"

using namespace roundrobin;

namespace {

void queryFailed(DWORD error, FileFacts& facts) {
  facts = FileFacts{};
  facts.kind = FileKind::Unknown;
  facts.failure = windowsFailure(error != 0 ? error : win32::ErrorNoCodeLeft);
}

// The volume's serial number and the file's index on it, the volume first.
struct Number {
  uint64_t volume;
  uint64_t index[2];
};

// Before Windows 8 there is no 128-bit index: the older query gives 64 bits.
bool numberBefore8(HANDLE handle, Number& number) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return false;
  number.volume = information.dwVolumeSerialNumber;
  number.index[0] = uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow;
  number.index[1] = 0;
  return true;
}

// The volume and the file's index on it. Wine knows no volume for the
// standard handles it makes from the Unix descriptors it was started with:
// the index alone could match a file on another volume, so the last write
// and the size go with it.
void factsOfDiskFile(HANDLE handle, FileFacts& facts) {
  FILE_STANDARD_INFO standard;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    return queryFailed(GetLastError(), facts);
  }
  Number number = {};
  FILE_ID_INFO index;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &index, sizeof index)) {
    number.volume = index.VolumeSerialNumber;
    for (int half = 0; half < 2; ++half) {
      uint64_t part = 0;
      for (int at = 7; at >= 0; --at) part = part << 8 | index.FileId.Identifier[8 * half + at];
      number.index[half] = part;
    }
  } else if (!numberBefore8(handle, number)) {
    return queryFailed(GetLastError(), facts);
  }
  facts = FileFacts{};
  facts.kind = standard.Directory ? FileKind::Folder : FileKind::Regular;
  facts.identified = true;
  FileIdentity& identity = facts.identity;
  __builtin_memcpy(identity.bytes, &number, sizeof number);
  identity.volumeKnown = number.volume != 0;
  identity.volumeLength = sizeof number.volume;
  identity.volumeMayDisagree = true;  // under Wine, a serial for each drive letter
  const int64_t check[2] = {basic.LastWriteTime.QuadPart, standard.EndOfFile.QuadPart};
  __builtin_memcpy(identity.check, check, sizeof check);
}

}  // namespace

void factsOfHandle(HANDLE handle, FileFacts& facts) {
  facts = FileFacts{};
  SetLastError(0);
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return factsOfDiskFile(handle, facts);
    case FILE_TYPE_CHAR:
      facts.kind = FileKind::Device;
      return;
    case FILE_TYPE_PIPE:
      facts.kind = FileKind::Stream;
      return;
  }
  queryFailed(GetLastError(), facts);
}
