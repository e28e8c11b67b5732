/*
 * Checks the path from a run-time error to its window, report and exit code. The first tests fill
 * gRunTimeError, call RunTimeErrorHandler directly and read the screen, and a table test covers
 * how signals map to error codes. The death tests install the real handler in a child process,
 * cause an error there and match its exit code and standard error. Start must run before each
 * case, since the screen, the window switch and the error record are global.
 */
#include "core/runtime_errors.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/error_window.h"
#include "platform/faults.h"
#include "platform/machine.h"
#include "support/test_machine.h"

namespace {

// Columns 2..79 of a row without the blanks around the text.
std::string Inside(int row) {
  std::string text = ScreenText(row, 2, 79);
  std::size_t first = text.find_first_not_of(' ');
  // A blank row must return here, because substr with npos as its start throws.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Prints the window's rows on standard error when the program ends; added
// before the handler is installed, it runs after it.
void PrintWindowRows(int) {
  // The child's screen is lost when it ends, so the rows go to standard error, where EXPECT_EXIT
  // can match them. The bar marks where the text stops, so a pattern can tell that nothing follows
  // it.
  for (int row : {11, 13, 14, 18}) std::fprintf(stderr, "row %d:%s|\n", row, Inside(row).c_str());
}

class RunTimeErrorTest : public ::testing::Test {
 protected:
  void Start(const std::string& script = "<Esc>", bool windowOn = true) {
    StartProgramMachine(script);
    ResetErrorWindow();
    gErrorWindow.ErrorWindowOff = !windowOn;
    // Clears the code and address of an earlier case; a stale address would be added to the next
    // message.
    platform::gRunTimeError = platform::RunTimeErrorRecord{};
  }
  // The machine as start-up leaves it, with the window's rows printed at the end.
  void StartInstalled(const std::string& script = "<Esc>", bool windowOn = true) {
    Start(script, windowOn);
    platform::AddExitProcedure(PrintWindowRows);
    InstallRunTimeErrorHandler();
  }
};

TEST_F(RunTimeErrorTest, WindowShowsTheErrorWithItsAddress) {
  Start();
  // The fields are the code, whether an address is known, and the address. Its upper 16 bits print
  // before the colon and its lower 16 after it, so 0x1A2B000C becomes 1A2B:000C.
  platform::gRunTimeError = {201, true, 0x1A2B000C};
  RunTimeErrorHandler(201);
  EXPECT_EQ(Inside(11), "Fatal Error");
  EXPECT_EQ(Inside(13), "Problem with Program Logic");
  EXPECT_EQ(Inside(14), "Range check error at address 1A2B:000C");
  EXPECT_EQ(Inside(18), "Please report above information to author");
  EXPECT_EQ(ScreenText(21, 65, 75), " Press ESC ");
  EXPECT_FALSE(platform::gRunTimeError.HaveAddress) << "the address is taken";
}

// Code 203 has its own headline and advice, because the user can act on a lack of memory.
TEST_F(RunTimeErrorTest, HeapOverflowAsksForMemory) {
  Start();
  platform::gRunTimeError = {203, true, 0xFFFF0000};
  RunTimeErrorHandler(203);
  EXPECT_EQ(Inside(13), "Insufficient free memory");
  EXPECT_EQ(Inside(14), "Heap overflow error at address FFFF:0000");
  EXPECT_EQ(Inside(18), "Remove other programs from memory");
}

TEST_F(RunTimeErrorTest, DetailIsCutToFiftyAndNeedsNoAddress) {
  Start();
  platform::gRunTimeError = {207, true, 0x12345678};
  RunTimeErrorHandler(207);
  // The message takes 32 characters and " at address " another 12, which leaves 6 of the 50 for
  // the address: 1234:5678 is cut to 1234:5.
  EXPECT_EQ(gErrorWindow.RunTimeErrorText, "Invalid floating point operation at address 1234:5");
  EXPECT_EQ(gErrorWindow.RunTimeErrorText.size(), 50u);

  // Start has reset the record, so no address is known and the text ends after the message.
  Start();
  RunTimeErrorHandler(209);
  EXPECT_EQ(Inside(14), "Overlay file read error");
}

TEST_F(RunTimeErrorTest, EveryCodeHasItsText) {
  const char* texts[] = {"Division by zero",
                         "Range check error",
                         "Stack overflow error",
                         "Heap overflow error",
                         "Invalid pointer operation",
                         "Floating point overflow",
                         "Floating point underflow",
                         "Invalid floating point operation",
                         "Overlay manager not installed",
                         "Overlay file read error"};
  for (int code = 200; code <= 209; ++code) EXPECT_EQ(RunTimeErrorMessage(code), texts[code - 200]);
}

// 199 and 210 lie just outside the handled range 200 to 209. The last case has a handled code but
// the window off, and there too the address must stay in the record.
TEST_F(RunTimeErrorTest, OtherExitCodesAndTheWindowOffDoNothing) {
  struct Case {
    int Code;
    bool WindowOn;
  } cases[] = {{0, true}, {1, true}, {99, true}, {199, true}, {210, true}, {201, false}};
  for (const Case& c : cases) {
    Start("<Esc>", c.WindowOn);
    platform::gRunTimeError = {c.Code, true, 0x10};
    RunTimeErrorHandler(c.Code);
    EXPECT_NE(ScreenText(21, 65, 75), " Press ESC ") << c.Code;
    EXPECT_TRUE(platform::gRunTimeError.HaveAddress) << "left for the run-time library's report";
  }
}

TEST(RunTimeErrorOfSignal, MapsFaultsToTheirCodes) {
  // A stack of 8 MiB with its lower limit at 0x70000000. A segmentation fault close to that limit,
  // on either side, counts as overflow (202); one at 0x70400000, in the middle, is an invalid
  // pointer (204), and so is a bus error at the limit itself.
  const platform::StackBounds stack{0x7000'0000, 0x7080'0000};
  struct Case {
    int Signal, SiCode;
    std::uintptr_t Address;
    int Code;
  } cases[] = {
      {SIGFPE, FPE_INTDIV, 0x1000, 200},
      {SIGFPE, FPE_FLTDIV, 0x1000, 200},
      {SIGFPE, FPE_INTOVF, 0x1000, 200},
      {SIGFPE, FPE_FLTSUB, 0x1000, 201},
      {SIGFPE, FPE_FLTOVF, 0x1000, 205},
      {SIGFPE, FPE_FLTUND, 0x1000, 206},
      {SIGFPE, FPE_FLTINV, 0x1000, 207},
      {SIGSEGV, SEGV_MAPERR, 0x7000'0000 - 8, 202},       // just below the limit
      {SIGSEGV, SEGV_ACCERR, 0x7000'0000 - 0x8000, 202},  // a large frame below it
      {SIGSEGV, SEGV_MAPERR, 0x7000'0000 + 0x100, 202},
      {SIGSEGV, SEGV_MAPERR, 0x10, 204},
      {SIGSEGV, SEGV_ACCERR, 0x7040'0000, 204},  // inside the stack
      {SIGBUS, BUS_ADRERR, 0x7000'0000, 204},
      // Sent by a process: kill, raise, sigqueue.
      {SIGSEGV, SI_USER, 0x7000'0000, 0},
      {SIGFPE, SI_TKILL, 0, 0},
      {SIGFPE, SI_QUEUE, 0, 0},
      {SIGINT, 1, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::RunTimeErrorOfSignal(c.Signal, c.SiCode, c.Address, stack), c.Code)
        << c.Signal << " " << c.SiCode << " " << c.Address;
  EXPECT_EQ(platform::RunTimeErrorOfSignal(SIGSEGV, SEGV_MAPERR, 0x10, {}), 204)
      << "no stack known: no overflow";
}

using RunTimeErrorDeathTest = RunTimeErrorTest;

// A fault signal as the kernel delivers it, with its si_code.
void SendFault(int signal, int siCode) {
  siginfo_t info{};
  info.si_signo = signal;
  info.si_code = siCode;
  // raise would mark the signal as sent by a process, which maps to no run-time error. This call
  // passes the given si_code through, which the kernel allows when a process signals itself, and
  // aims it at the calling thread.
  syscall(SYS_rt_tgsigqueueinfo, getpid(), syscall(SYS_gettid), signal, &info);
}

// Recurses until the stack runs out (the limit only stops the compiler from
// calling it endless).
int Recurse(long depth, long limit) {
  // Being volatile and read again after the call, the frame keeps the recursion from becoming a
  // loop, so each level really uses at least 512 bytes of stack.
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == limit) return frame[0];
  return Recurse(depth + 1, limit) + frame[0];
}

TEST_F(RunTimeErrorDeathTest, RangeCheckErrorEndsWithItsCodeAfterTheWindow) {
  EXPECT_EXIT(
      {
        StartInstalled();
        RangeCheckError();
      },
      ::testing::ExitedWithCode(201),
      "row 11:Fatal Error\\|\nrow 13:Problem with Program Logic\\|\n"
      "row 14:Range check error at address [0-9A-F]{4}:[0-9A-F]{4}\\|\n"
      "row 18:Please report above information to author\\|");
}

// With the window off the handler leaves the error alone, so the plain report appears and the exit
// code is still 201. No key is scripted because no window waits for one.
TEST_F(RunTimeErrorDeathTest, BeforeTheWindowIsAllowedTheRunTimeLibraryReports) {
  EXPECT_EXIT(
      {
        StartInstalled("", false);
        RangeCheckError();
      },
      ::testing::ExitedWithCode(201), "Runtime error 201 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

TEST_F(RunTimeErrorDeathTest, DivisionByZeroSignal) {
  EXPECT_EXIT(
      {
        StartInstalled();
        SendFault(SIGFPE, FPE_INTDIV);
      },
      ::testing::ExitedWithCode(200), "row 14:Division by zero at address [0-9A-F:]{9}\\|");
}

TEST_F(RunTimeErrorDeathTest, FloatingPointSignals) {
  struct Case {
    int SiCode, Code;
    const char* Text;
  } cases[] = {{FPE_FLTOVF, 205, "Floating point overflow"},
               {FPE_FLTUND, 206, "Floating point underflow"},
               {FPE_FLTINV, 207, "Invalid floating point operation"}};
  for (const Case& c : cases)
    EXPECT_EXIT(
        {
          StartInstalled();
          SendFault(SIGFPE, c.SiCode);
        },
        ::testing::ExitedWithCode(c.Code), std::string("row 14:") + c.Text + " at address");
}

TEST_F(RunTimeErrorDeathTest, SentSignalIsNoRunTimeError) {
  // The default action is restored before the handler is installed, so the signal must still end
  // the process once the handler finds that it is no fault.
  EXPECT_EXIT(
      {
        signal(SIGFPE, SIG_DFL);
        StartInstalled();
        raise(SIGFPE);
      },
      ::testing::KilledBySignal(SIGFPE), "");
}

TEST_F(RunTimeErrorDeathTest, MemoryExhausted) {
  // Calls the installed new-handler directly, which gives the same result as a failed allocation
  // without using up memory.
  EXPECT_EXIT(
      {
        StartInstalled();
        std::get_new_handler()();
      },
      ::testing::ExitedWithCode(203),
      "row 13:Insufficient free memory\\|\nrow 14:Heap overflow error at address");
}

#if defined(__x86_64__)
// Straight to the processor, past the sanitizer's own check.
int DivideInHardware(int dividend, int divisor) {
  // cltd extends the sign of eax into edx, as idivl divides the pair edx:eax. Naming edx as
  // clobbered keeps the compiler from placing the divisor there. A divisor of 0 makes the
  // processor trap, which arrives as SIGFPE.
  asm volatile("cltd\n\tidivl %1" : "+a"(dividend) : "r"(divisor) : "edx");
  return dividend;
}

TEST_F(RunTimeErrorDeathTest, HardwareDivisionByZero) {
  EXPECT_EXIT(
      {
        StartInstalled();
        std::exit(DivideInHardware(7, 0));
      },
      ::testing::ExitedWithCode(200), "row 14:Division by zero at address");
}
#endif

TEST_F(RunTimeErrorDeathTest, InvalidMemoryAccess) {
  // The page is mapped but may not be read, so the access faults at a valid address away from the
  // stack and gives 204 instead of 202. The volatile read cannot be optimised away.
  EXPECT_EXIT(
      {
        StartInstalled();
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::exit(*static_cast<volatile char*>(page));
      },
      ::testing::ExitedWithCode(204), "row 14:Invalid pointer operation at address");
}

TEST_F(RunTimeErrorDeathTest, StackOverflow) {
  // The depth counts up from 0 and so does not meet the limit of -1 before the stack is used up.
  // The signal handler cannot run on that full stack, so this also shows that it has another one
  // to run on.
  EXPECT_EXIT(
      {
        StartInstalled();
        std::exit(Recurse(0, -1));
      },
      ::testing::ExitedWithCode(202), "row 14:Stack overflow error at address");
}

}  // namespace
