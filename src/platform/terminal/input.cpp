// The terminal backend's key input: what ncurses reads, with the escape
// sequences it did not know and Esc with a letter (Alt), made PC keys by
// terminal_keys; keys typed while the program draws or waits are kept in the
// type-ahead.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/pc_keys.h"
#include "platform/terminal/internal.h"

namespace platform {
namespace {

constexpr std::size_t kTypeAheadCapacity = 32;
// How long to wait for the next byte of an escape sequence already begun.
constexpr int kSequenceByteWaitMs = 10;
// Long enough for the terminal's replies to the graphics queries.
constexpr std::size_t kLongestSequence = 64;
// A blocking read that keeps failing means the keyboard input has gone.
constexpr int kReadFailuresBeforeGivingUp = 20;
constexpr auto kReadFailurePause = std::chrono::milliseconds(50);
// Leaving from the too-small notice is the user's interrupt, as a shell
// reports one (128 + SIGINT), whichever of its keys ended the program.
constexpr int kLeftFromNoticeExitCode = 130;

}  // namespace

// The codes ncurses gives the Ctrl-modified keys on this terminal.
void TerminalBackend::LearnModifiedKeys() {
  for (const pckey::KeyRow& row : pckey::kKeys) {
    if (row.Terminfo.empty()) continue;
    std::string sequence = TerminfoString(std::string(row.Terminfo).c_str());
    if (sequence.empty()) continue;
    int code = key_defined(sequence.c_str());
    if (code > 0) modifiedKeys_.push_back({code, row.Scan});
  }
}

int TerminalBackend::RawRead(int timeoutMs, wint_t& ch) {
  if (!pushedBack_.empty()) {
    Pushed pushed = pushedBack_.back();
    pushedBack_.pop_back();
    ch = pushed.Char;
    return pushed.Kind;
  }
  wtimeout(stdscr, timeoutMs);
  return wget_wch(stdscr, &ch);
}

void TerminalBackend::PushBack(int kind, wint_t ch) {
  if (kind != ERR) pushedBack_.push_back({kind, ch});
}

TerminalBackend::ReadResult TerminalBackend::ReadOne(int timeoutMs, PcKey& key) {
  wint_t ch = 0;
  int kind = RawRead(timeoutMs, ch);
  if (kind == ERR) return ReadResult::Nothing;
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      resized_ = true;
      return ReadResult::Resized;
    }
    return DecodeCursesKey(static_cast<int>(ch), modifiedKeys_, key) ? ReadResult::Key
                                                                     : ReadResult::Ignored;
  }
  if (ch == 27) return ReadAfterEscape(key);
  return DecodeTypedCharacter(static_cast<char32_t>(ch), key) ? ReadResult::Key
                                                              : ReadResult::Ignored;
}

// ncurses has already waited the escape delay after Esc and kept what came
// with it. Esc alone is the Esc key; Esc at once followed by a letter is Alt
// with that letter; Esc [ or Esc O begins a sequence ncurses did not know.
TerminalBackend::ReadResult TerminalBackend::ReadAfterEscape(PcKey& key) {
  key = PcKey{pckey::kEsc, 0};
  wint_t ch = 0;
  int kind = RawRead(0, ch);
  if (kind == OK) {
    if (ch == '[' || ch == 'O') return ReadEscapeSequence(static_cast<char>(ch), key);
    if (ch == '_') return ReadApplicationString();
    if (std::uint8_t scan = pckey::AltLetter(static_cast<char32_t>(ch)); scan != 0) {
      key = PcKey{0, scan};
      return ReadResult::Key;
    }
  }
  PushBack(kind, ch);
  return ReadResult::Key;
}

TerminalBackend::ReadResult TerminalBackend::ReadEscapeSequence(char introducer, PcKey& key) {
  std::string sequence(1, introducer);
  wint_t ch = 0;
  int kind = RawRead(kSequenceByteWaitMs, ch);
  if (introducer == 'O') {
    // Esc O with a final byte at once is a keypad or function key; Esc O
    // alone is Alt-O.
    if (kind == OK && ch >= 0x40 && ch <= 0x7E) {
      sequence += static_cast<char>(ch);
      return DecodeEscapeSequence(sequence, key) ? ReadResult::Key : ReadResult::Ignored;
    }
    PushBack(kind, ch);
    key = PcKey{0, pckey::AltLetter('O')};
    return ReadResult::Key;
  }
  if (kind != OK) {  // Esc and then [ typed by themselves
    PushBack(kind, ch);
    PushBack(OK, static_cast<wint_t>('['));
    return ReadResult::Key;
  }
  // Parameter and intermediate bytes (0x20-0x3F), then a final byte
  // (0x40-0x7E); a second [ at once is the Linux console's function keys.
  for (;;) {
    if (kind != OK || ch < 0x20 || ch > 0x7E) {  // broken off: drop what came
      PushBack(kind, ch);
      return ReadResult::Ignored;
    }
    sequence += static_cast<char>(ch);
    bool final = ch >= 0x40 && !(ch == '[' && sequence.size() == 2);
    if (final) break;
    if (sequence.size() > kLongestSequence) return ReadResult::Ignored;
    kind = RawRead(kSequenceByteWaitMs, ch);
  }
  // The terminal's answers to the graphics queries are noted, never keys.
  if (TakeTerminalReply(sequence, replies_)) return ReadResult::Ignored;
  // A click counts from the text screen, which may stand centred in the
  // window, or while a frame shows lands on the graphics screen's picture.
  const bool decoded =
      graphicsOnScreen_ && gGraphicsScreen.Active
          ? DecodeEscapeSequence(
                sequence, key,
                ClickedPicture{graphics_.Picture(), gGraphicsScreen.Width, gGraphicsScreen.Height})
          : DecodeEscapeSequence(sequence, key, top_, left_);
  return decoded ? ReadResult::Key : ReadResult::Ignored;
}

// Esc _ at once followed by more begins an application string, ended by
// Esc \ (or BEL): the kitty graphics reply. Esc and _ typed by themselves
// are those keys.
TerminalBackend::ReadResult TerminalBackend::ReadApplicationString() {
  wint_t ch = 0;
  int kind = RawRead(kSequenceByteWaitMs, ch);
  if (kind != OK) {
    PushBack(kind, ch);
    PushBack(OK, static_cast<wint_t>('_'));
    return ReadResult::Key;
  }
  std::string sequence = "_";
  for (;;) {
    if (kind != OK) {  // broken off: drop what came
      PushBack(kind, ch);
      return ReadResult::Ignored;
    }
    if (ch == 7 || ch == 0x9C) break;
    if (ch == 27) {
      kind = RawRead(kSequenceByteWaitMs, ch);
      if (kind == OK && ch == '\\') break;
      PushBack(kind, ch);
      PushBack(OK, 27);
      return ReadResult::Ignored;
    }
    // What is longer than any reply of ours is read to its end and dropped.
    if (sequence.size() <= kLongestSequence) sequence += ch < 0x80 ? static_cast<char>(ch) : '?';
    kind = RawRead(kSequenceByteWaitMs, ch);
  }
  TakeTerminalReply(sequence, replies_);
  return ReadResult::Ignored;
}

// Reads what comes until a device attributes reply beyond answersBefore has
// closed the round of queries, or timeoutMs has passed; keys typed meanwhile
// go to the type-ahead.
void TerminalBackend::AwaitReply(int answersBefore, int timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (Clock::time_point now = Clock::now(); replies_.Answers == answersBefore && now < deadline;
       now = Clock::now()) {
    auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    PcKey key;
    ReadResult result = ReadOne(static_cast<int>(remaining), key);
    if (result == ReadResult::Key) Keep(key);
    // Back before its time with nothing: interrupted, or no input to wait on.
    if (result == ReadResult::Nothing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Keys typed while the terminal is too small to show the screen are dropped:
// the user cannot see what they would act on. The notice's own keys (q, Esc,
// Ctrl-C) end the program there; everywhere else Ctrl-C is an ordinary key.
// With unsaved changes they only ask, and Y then ends; any other key keeps
// the program.
void TerminalBackend::Keep(const PcKey& key) {
  if (LargeEnough()) {
    if (typeAhead_.size() < kTypeAheadCapacity) typeAhead_.push_back(key);
    return;
  }
  const bool plain = key.Scan == 0;
  if (endAsked_) {
    endAsked_ = false;
    if (plain && (key.Code == 'y' || key.Code == 'Y')) LeaveFromTooSmallNotice(true);
    ShowTooSmallNotice();
    return;
  }
  if (!plain || (key.Code != 'q' && key.Code != 'Q' && key.Code != pckey::kEsc &&
                 key.Code != pckey::CtrlLetter('C')))
    return;
  if (!HasUnsavedChanges()) LeaveFromTooSmallNotice(false);
  endAsked_ = true;
  ShowTooSmallNotice();
}

void TerminalBackend::LeaveFromTooSmallNotice(bool changesLost) {
  Shutdown();
  std::fprintf(stderr, "stockwright: ended from the notice that the terminal is too small%s\n",
               changesLost ? "; the unsaved changes are lost" : "");
  Halt(kLeftFromNoticeExitCode);
}

bool TerminalBackend::KeyWaiting() {
  if (!active_) return false;
  Select();
  PresentNow(true);
  while (typeAhead_.empty()) {
    PcKey key;
    ReadResult result = ReadOne(0, key);
    if (result == ReadResult::Nothing) break;
    if (result == ReadResult::Resized) PresentNow(true);
    if (result == ReadResult::Key) Keep(key);
  }
  return !typeAhead_.empty();
}

PcKey TerminalBackend::WaitKey() {
  if (!active_) return PcKey{pckey::kEsc, 0};
  Select();
  int failures = 0;
  for (;;) {
    PresentNow();
    if (!typeAhead_.empty() && LargeEnough()) {
      PcKey key = typeAhead_.front();
      typeAhead_.pop_front();
      return key;
    }
    PcKey key;
    switch (ReadOne(-1, key)) {
      case ReadResult::Key:
        failures = 0;
        if (LargeEnough()) return key;
        Keep(key);
        break;
      case ReadResult::Resized:
      case ReadResult::Ignored:
        failures = 0;
        break;
      case ReadResult::Nothing:
        // A blocking read came back empty: interrupted, or the input has gone.
        if (++failures >= kReadFailuresBeforeGivingUp) InputLost();
        std::this_thread::sleep_for(kReadFailurePause);
        break;
    }
  }
}

void TerminalBackend::InputLost() {
  Shutdown();
  std::fprintf(stderr, "stockwright: the terminal's keyboard input has gone\n");
  Halt(1);
}

void TerminalBackend::Delay(unsigned ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  if (!active_) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  Select();
  PresentNow();
  // Reading while waiting keeps the keys and answers a resize at once.
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    if (typeAhead_.size() >= kTypeAheadCapacity) {  // the rest wait in the terminal's queue
      std::this_thread::sleep_until(deadline);
      break;
    }
    auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    PcKey key;
    ReadResult result = ReadOne(static_cast<int>(remaining), key);
    if (result == ReadResult::Key) Keep(key);
    if (result == ReadResult::Resized) PresentNow();
    if (result == ReadResult::Nothing) {
      // Back before its time: interrupted, or no input to wait on.
      std::this_thread::sleep_until(deadline);
      break;
    }
  }
}

}  // namespace platform
