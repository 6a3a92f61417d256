#include "windows/file_identity.h"

namespace {

// Before Windows 8 there is no 128-bit index: the older query gives 64 bits.
bool identifyBefore8(HANDLE handle, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.id[0] = uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow;
  identity.id[1] = 0;
  return true;
}

}  // namespace

bool identifyFile(HANDLE handle, FileIdentity& identity) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  FILE_STANDARD_INFO standard;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ||
      standard.Directory ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    return false;
  }
  identity.lastWrite = basic.LastWriteTime.QuadPart;
  identity.size = standard.EndOfFile.QuadPart;
  FILE_ID_INFO index;
  if (!GetFileInformationByHandleEx(handle, FileIdInfo, &index, sizeof index)) {
    return identifyBefore8(handle, identity);
  }
  identity.volume = index.VolumeSerialNumber;
  for (int half = 0; half < 2; ++half) {
    uint64_t part = 0;
    for (int at = 7; at >= 0; --at) part = part << 8 | index.FileId.Identifier[8 * half + at];
    identity.id[half] = part;
  }
  return true;
}

bool isSameFile(const FileIdentity& one, const FileIdentity& other) {
  if (one.id[0] != other.id[0] || one.id[1] != other.id[1]) return false;
  if (one.volume != 0 && other.volume != 0) return one.volume == other.volume;
  // Wine knows no volume for the standard handles it makes from the Unix
  // descriptors it was started with. The index alone could match a file on
  // another volume: the file's last write and its size must match as well.
  return one.lastWrite == other.lastWrite && one.size == other.size;
}
