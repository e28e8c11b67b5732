// The BIOS printer service for the parallel ports LPT1 to LPT3. On this
// machine a port is what --lpt1 (--lpt2, --lpt3) names: a file, appended to;
// a device; or "|COMMAND", a shell command that gets each print job on its
// standard input. A job starts with the first byte sent to a port and ends
// with EndPrinterJob. No write waits long: a port that takes nothing for a
// few seconds has timed out (kPrinterTimeOut).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Status bits the service returns.
constexpr std::uint8_t kPrinterTimeOut = 0x01;   // nothing answers: the device is not there
constexpr std::uint8_t kPrinterIoError = 0x08;   // a write or the command failed
constexpr std::uint8_t kPrinterSelected = 0x10;  // on line
constexpr std::uint8_t kPrinterNotBusy = 0x80;
constexpr std::uint8_t kPrinterReady = kPrinterNotBusy | kPrinterSelected;

// Function 0, print one character on port index 0 to 2 (LPT1 to LPT3); the
// status after it. The first byte of a job opens the port (or starts the
// command) and goes straight out, so that it tells whether the printer is
// there; later bytes are gathered and written in blocks. Once a job has
// failed every byte of it fails the same way until EndPrinterJob.
std::uint8_t PrintCharacter(int portIndex, std::uint8_t character);

// Ends the job on the port: what is gathered is written, the file closed, a
// command's input closed and the command given a moment to end. kPrinterReady
// when the whole job went out (or there was none), else the fault bits: a
// failed or timed-out write, or a command that could not run or ended with
// an error. A command still running then is left to finish on its own and
// reaped when it has.
std::uint8_t EndPrinterJob(int portIndex);

// The port's host path as given by --lptN, or LPTN.PRN in the start directory.
std::string PrinterPortPath(int portIndex);
// The port as the user knows it: what --lptN gave, or "LPTN.PRN".
std::string PrinterPortName(int portIndex);

// Tests: the next job on the port takes goodBytes bytes, then every byte
// fails with status (the printer going off line in the middle of a job).
void InjectPrinterFault(int portIndex, long goodBytes, std::uint8_t status);

// Tests: the commands left running after their jobs, once those that have
// ended are reaped.
int PrinterCommandsLeftRunning();

// Ends every job, ends the commands left running and clears the injected
// faults.
void ResetPrinterPorts();

}  // namespace platform
