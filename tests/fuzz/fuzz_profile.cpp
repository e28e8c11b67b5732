// The profile: whatever SWCUSTOM.PRF holds, the settings taken from it are
// saved and read back to the same record.
#include <cstring>

#include "core/profile.h"
#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    BeginFuzzInput();
    WriteFuzzFile(kProfileFileName, data, size);
    ProfileStartUp();
    AccessProfile(ProfileAccess::Write);
    const CustomProfile saved = gProfile.ActiveProfile;
    AccessProfile(ProfileAccess::Read);
    FuzzCheck(std::memcmp(&saved, &gProfile.ActiveProfile, sizeof saved) == 0,
              "a saved profile read back to other settings");
  } catch (const FuzzRunEnded&) {
  }
  EndFuzzInput();
  return 0;
}
