// The POSIX write service on real descriptors: a transfer goes whole, one
// that a signal interrupts is made again, and one that a file-size limit cuts
// short is taken up until the system refuses the rest.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "posix/posix_system.h"
#include "textio/io_result.h"

using namespace roundrobin;

namespace {

std::string block(char first) {
  std::string bytes(128, 0);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(first + i % 26);
  return bytes;
}

const uint8_t* bytesOf(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

TEST(PosixWrite, AWholeTransferIsOneRequest) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  PosixSystem posix;
  const std::string bytes = block('a');
  ServiceResult put = posix.write(static_cast<Handle>(ends[1]), bytesOf(bytes), 128);
  EXPECT_EQ(put.failure.code, 0);
  EXPECT_EQ(put.value, 128);
  EXPECT_EQ(posix.write(static_cast<Handle>(ends[1]), bytesOf(bytes), 0).value, 0);
  close(ends[1]);
  std::string got(256, 0);
  EXPECT_EQ(read(ends[0], got.data(), got.size()), 128);
  EXPECT_EQ(got.substr(0, 128), bytes);
  close(ends[0]);
}

// The system call the thread is blocked in, or -1 when it runs.
long blockedIn(pid_t thread) {
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long call = -1;
  file >> call;
  return call;
}

void waitUntilBlockedInWrite(pid_t thread) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (blockedIn(thread) != SYS_write && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::atomic<int> signalsCaught{0};
extern "C" void countSignal(int) {
  ++signalsCaught;
}

TEST(PosixWrite, ATransferThatASignalInterruptsIsMadeAgain) {
  struct sigaction action = {};
  struct sigaction saved;
  action.sa_handler = countSignal;  // no SA_RESTART: the blocked write returns EINTR
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // A full pipe: the write below waits until the other thread reads.
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  std::string filler(4096, 'f');
  size_t filled = 0;
  for (ssize_t put; (put = write(ends[1], filler.data(), filler.size())) > 0;) filled += put;
  fcntl(ends[1], F_SETFL, 0);

  const pid_t writer = static_cast<pid_t>(syscall(SYS_gettid));
  const pthread_t writerThread = pthread_self();
  std::string drained;
  std::thread reader([&] {
    waitUntilBlockedInWrite(writer);
    pthread_kill(writerThread, SIGUSR1);
    // The handler runs once the write has returned; then the write is made again.
    for (int waited = 0; signalsCaught.load() == 0 && waited < 5000; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    waitUntilBlockedInWrite(writer);
    std::string chunk(65536, 0);
    for (;;) {
      ssize_t got = read(ends[0], chunk.data(), chunk.size());
      if (got <= 0) break;
      drained.append(chunk.data(), static_cast<size_t>(got));
    }
  });
  PosixSystem posix;
  const std::string bytes = block('A');
  ServiceResult put = posix.write(static_cast<Handle>(ends[1]), bytesOf(bytes), 128);
  close(ends[1]);  // the reader then finds the end, whatever arrived
  reader.join();
  sigaction(SIGUSR1, &saved, nullptr);
  close(ends[0]);
  EXPECT_EQ(signalsCaught.load(), 1);
  EXPECT_EQ(put.failure.code, 0);
  EXPECT_EQ(put.value, 128);
  EXPECT_EQ(drained, std::string(filled, 'f') + bytes);
}

TEST(PosixWrite, ATransferCutShortIsTakenUpUntilTheSystemRefusesTheRest) {
  char path[] = "/tmp/posix_write_test.XXXXXX";
  int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  const std::string lead(1000, '.');
  ASSERT_EQ(write(descriptor, lead.data(), lead.size()), 1000);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit limit = saved;
  limit.rlim_cur = 1050;  // room for 50 of the 128 bytes
  void (*savedDisposition)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  PosixSystem posix;
  const std::string bytes = block('a');
  ServiceResult put = posix.write(static_cast<Handle>(descriptor), bytesOf(bytes), 128);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, savedDisposition);
  close(descriptor);
  std::ifstream file(path, std::ios::binary);
  std::stringstream kept;
  kept << file.rdbuf();
  unlink(path);
  EXPECT_EQ(put.value, 50);
  EXPECT_EQ(put.failure.code, IoWriteIncomplete);  // EFBIG, as a full disk
  EXPECT_EQ(kept.str(), lead + bytes.substr(0, 50));
}

}  // namespace
