// Benchmark support: a backend that plays keys into the program and sends
// every screen through the terminal backend to a temporary file, so that a
// benchmark can count the bytes an 80 x 25 xterm would get for its keys.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/terminal_backend.h"

// The CPU time of the whole process so far.
inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Key n of the run is keyAt(n); the bytes written while keys 0 to
// countedKeys - 1 were handled are CountedBytes. The keys after those are
// the ones that leave the screen.
class KeyPlayingTerminal : public platform::Backend {
 public:
  KeyPlayingTerminal(int countedKeys, std::function<platform::PcKey(int)> keyAt,
                     std::string& message)
      : countedKeys_(countedKeys), keyAt_(std::move(keyAt)) {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    out_ = std::tmpfile();
    if (in_ != nullptr && out_ != nullptr)
      terminal_ = platform::MakeTerminalBackend(in_, out_, "xterm-256color", message);
  }
  ~KeyPlayingTerminal() override {
    terminal_.reset();
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
  }
  KeyPlayingTerminal(const KeyPlayingTerminal&) = delete;
  KeyPlayingTerminal& operator=(const KeyPlayingTerminal&) = delete;

  bool Ready() const { return terminal_ != nullptr; }
  long long CountedBytes() const { return lastBytes_ - firstBytes_; }

  bool KeyWaiting() override { return false; }
  platform::PcKey WaitKey() override {
    terminal_->Present();
    if (key_ == 0) firstBytes_ = Written();
    if (key_ == countedKeys_) lastBytes_ = Written();
    return keyAt_(key_++);
  }
  void Delay(unsigned) override { terminal_->Present(); }
  std::int64_t ElapsedMs() override { return 0; }
  void Present() override { terminal_->Present(); }
  void Bell() override {}
  void Shutdown() override { terminal_->Shutdown(); }

 private:
  long long Written() const {
    struct stat status {};
    std::fflush(out_);
    return fstat(fileno(out_), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
  }
  int countedKeys_;
  std::function<platform::PcKey(int)> keyAt_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<platform::Backend> terminal_;
  int key_ = 0;
  long long firstBytes_ = 0;
  long long lastBytes_ = 0;
};

// What the benchmark's iterations took together over their counted keys.
struct PlayedKeys {
  double CpuSeconds = 0;
  long long Bytes = 0;
};

// Runs screen once per iteration with the keys played into it; false (the
// benchmark skipped with the reason) when no terminal backend could be made.
inline bool PlayKeysIntoScreen(benchmark::State& state, int countedKeys,
                               const std::function<platform::PcKey(int)>& keyAt,
                               const std::function<void()>& screen, PlayedKeys& played) {
  std::unique_ptr<platform::Backend> headless = std::move(platform::gMachine.ActiveBackend);
  bool ready = true;
  for (auto _ : state) {
    std::string message;
    auto keys = std::make_unique<KeyPlayingTerminal>(countedKeys, keyAt, message);
    if (!keys->Ready()) {
      state.SkipWithError(message.c_str());
      ready = false;
      break;
    }
    KeyPlayingTerminal& terminal = *keys;
    platform::gMachine.ActiveBackend = std::move(keys);
    const double start = CpuSeconds();
    screen();
    played.CpuSeconds += CpuSeconds() - start;
    played.Bytes += terminal.CountedBytes();
    platform::gMachine.ActiveBackend.reset();
  }
  platform::gMachine.ActiveBackend = std::move(headless);
  return ready;
}
