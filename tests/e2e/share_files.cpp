/*
 * Builds and reads back the binary files that the end-to-end tests plant in a start folder: share
 * files of daily prices and the weeks cache with its roster. Writers fill a zeroed buffer at fixed
 * offsets, low byte first, and write it whole, so any field not set stays zero. ReadRoster uses
 * the same offsets as WriteWeeksCache, so a layout change has to reach both.
 */
#include "e2e/share_files.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "e2e/file_bytes.h"

namespace {

using file_bytes::Bytes;
using file_bytes::WriteBytes;

constexpr std::size_t kRecordBytes = 48;  // header and roster record, version 3
constexpr std::size_t kLeastRecords = 7;
constexpr std::size_t kEventSlotBytes = 9 * 90;

std::string DataFolder(const std::string& folder) { return folder + "/SHARES/DATA/"; }

// The cast wraps a negative value to its two's complement, so -1 is stored as FF FF and Get16
// gives -1 again; 1234 is stored as D2 04.
void Put16(Bytes& bytes, std::size_t at, int value) {
  const auto v = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
int Get16(const Bytes& bytes, std::size_t at) {
  return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}
// A length byte and the characters, in a field of capacity characters.
void PutName(Bytes& bytes, std::size_t at, const std::string& name) {
  // The name is not cut here, so a caller must keep it within its field or it runs into the next
  // one.
  bytes[at] = static_cast<std::uint8_t>(name.size());
  std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

}  // namespace

std::string DataFile(const std::string& folder, const std::string& name) {
  return DataFolder(folder) + name;
}

// Gives the layout of WriteShareFile as a string to compare with. The header takes 20 bytes, so
// substr(20) leaves just the price records.
std::string ShareBytes(const std::string& storedName, const std::vector<DayPrice>& prices) {
  file_bytes::ByteWriter w;
  w.U16(3).U16(1).Str(storedName, 13).U16(0);
  for (const DayPrice& p : prices) w.U16(p.Day).U16(p.Price);
  return std::string(w.Data.begin(), w.Data.end());
}

std::vector<DayPrice> TradingDays(int baseDay, int count, int firstPrice) {
  std::vector<DayPrice> prices;
  int price = firstPrice;
  for (int i = 0; i < count; ++i) {
    // A slow swing of about twelve weeks, with a small step each day.
    price += (i / 30) % 2 == 0 ? 3 + i % 4 : -(2 + i % 3);
    // With a Sunday as baseDay the days run Monday to Friday and skip weekends: i = 4 gives
    // baseDay + 5, i = 5 gives baseDay + 8. The step comes first, so a firstPrice of 1500 starts
    // at 1503.
    prices.push_back({baseDay + 1 + i / 5 * 7 + i % 5, price});
  }
  return prices;
}

void WriteShareFile(const std::string& folder, const std::string& fileName,
                    const std::string& storedName, const std::vector<DayPrice>& prices) {
  // Version, mood flag, the name (13 characters) and the event count: 20 bytes.
  Bytes bytes(20 + 4 * prices.size(), 0);
  Put16(bytes, 0, 3);
  Put16(bytes, 2, 1);
  PutName(bytes, 4, storedName);
  for (std::size_t i = 0; i < prices.size(); ++i) {
    Put16(bytes, 20 + 4 * i, prices[i].Day);
    Put16(bytes, 22 + 4 * i, prices[i].Price);
  }
  WriteBytes(DataFolder(folder) + fileName, bytes);
}

void WriteWeeksCache(const std::string& folder, const std::vector<RosterShare>& roster) {
  // A short roster still gets seven slots. Record 0 is the header, hence slots + 1, and share i
  // sits at 48 * (i + 1).
  const std::size_t slots = std::max(roster.size(), kLeastRecords);
  Bytes bytes(kRecordBytes * (slots + 1) + 1 + kEventSlotBytes, 0);
  Put16(bytes, 0, 3);
  Put16(bytes, 2, kScenarioWeekBase);
  Put16(bytes, 4, 5);
  Put16(bytes, 6, static_cast<int>(roster.size()));
  Put16(bytes, 8, static_cast<int>(slots));
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const std::size_t at = kRecordBytes * (i + 1);
    const RosterShare& share = roster[i];
    PutName(bytes, at, share.Name);
    Put16(bytes, at + 32, share.SignalRef);
    Put16(bytes, at + 34, share.SignalDay);
    Put16(bytes, at + 36, share.ScannedTo);
    bytes[at + 38] = static_cast<std::uint8_t>(share.SignalKind);
  }
  WriteBytes(DataFolder(folder) + "SHWEEKS3.BIN", bytes);
}

std::vector<RosterShare> ReadRoster(const std::string& folder) {
  std::ifstream in(DataFolder(folder) + "SHWEEKS3.BIN", std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<RosterShare> roster;
  // A missing, short or other-version cache gives an empty roster.
  if (bytes.size() < kRecordBytes || Get16(bytes, 0) != 3) return roster;
  const int count = Get16(bytes, 6);
  // The size check stops at the last whole record, even if the header counts more.
  for (int i = 1; i <= count && kRecordBytes * (i + 1) <= bytes.size(); ++i) {
    const std::size_t at = kRecordBytes * static_cast<std::size_t>(i);
    const std::string name(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + bytes[at]));
    roster.push_back({name, Get16(bytes, at + 32), Get16(bytes, at + 34), Get16(bytes, at + 36),
                      bytes[at + 38]});
  }
  return roster;
}
