// Benchmark support: keys played from a function into the program, every
// screen going through a terminal backend (an 80 x 25 xterm) that writes to a
// temporary file, and the process's CPU time.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/terminal/backend.h"

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Plays keys keys from keyAt and then those of after (Esc unless told);
// every screen goes through a
// terminal backend writing to a temporary file, whose growth over the keys
// is counted.
class ScriptedKeys : public platform::Backend {
 public:
  ScriptedKeys(int keys, std::function<platform::PcKey(int)> keyAt, std::string& message,
               std::function<platform::PcKey(int)> after = nullptr)
      : keys_(keys), keyAt_(std::move(keyAt)), after_(std::move(after)) {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    in_ = std::fopen("/dev/null", "r");
    out_ = std::tmpfile();
    if (in_ != nullptr && out_ != nullptr)
      terminal_ = platform::MakeTerminalBackend(in_, out_, "xterm-256color", message);
  }
  ~ScriptedKeys() override {
    terminal_.reset();
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
  }
  bool Ready() const { return terminal_ != nullptr; }
  long long KeyBytes() const { return lastBytes_ - firstBytes_; }

  bool KeyWaiting() override { return false; }
  platform::PcKey WaitKey() override {
    terminal_->Present();
    if (key_ == 0) firstBytes_ = Written();
    if (key_ == keys_) lastBytes_ = Written();
    const int key = key_++;
    if (key < keys_) return keyAt_(key);
    return after_ ? after_(key - keys_) : platform::PcKey{27, 1};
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
  int keys_;
  std::function<platform::PcKey(int)> keyAt_;
  std::function<platform::PcKey(int)> after_;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
  std::unique_ptr<platform::Backend> terminal_;
  int key_ = 0;
  long long firstBytes_ = 0;
  long long lastBytes_ = 0;
};

// What a benchmark's iterations took together: CPU time and the bytes sent
// over the counted keys.
struct PlayedKeys {
  double CpuSeconds = 0;
  long long Bytes = 0;
};

// Runs screen once per iteration with the keys played into it (keys from
// keyAt, then those of after); false, with the benchmark skipped and the
// reason, when no terminal backend could be made.
inline bool PlayKeysIntoScreen(benchmark::State& state, int keys,
                               const std::function<platform::PcKey(int)>& keyAt,
                               const std::function<void()>& screen, PlayedKeys& played,
                               const std::function<platform::PcKey(int)>& after = nullptr) {
  std::unique_ptr<platform::Backend> headless = std::move(platform::gMachine.ActiveBackend);
  bool ready = true;
  for (auto _ : state) {
    std::string message;
    auto scripted = std::make_unique<ScriptedKeys>(keys, keyAt, message, after);
    if (!scripted->Ready()) {
      state.SkipWithError(message.c_str());
      ready = false;
      break;
    }
    ScriptedKeys& terminal = *scripted;
    platform::gMachine.ActiveBackend = std::move(scripted);
    const double start = CpuSeconds();
    screen();
    played.CpuSeconds += CpuSeconds() - start;
    played.Bytes += terminal.KeyBytes();
    platform::gMachine.ActiveBackend.reset();
  }
  platform::gMachine.ActiveBackend = std::move(headless);
  return ready;
}
