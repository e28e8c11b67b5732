// The built-in sample share the graph colours editor charts: a share price
// history in the layout a share file loads into a share, with the slots of
// the signals its chart marks.
#pragma once

#include <cstdint>

#include "platform/le_int.h"
#include "store/share_file.h"
#include "values/event_record.h"

constexpr int kSampleEvents = 4;
constexpr int kSampleRecords = 173;
constexpr int kSampleSignalSlots = 10;

#pragma pack(push, 1)
struct SampleShareData {
  std::uint8_t Header[kShareHeaderV3Bytes];  // version 3, event count 4
  EventRecord Events[kSampleEvents];
  LeU16 RecordCount;
  LeU16 Spare;
  PriceRecord Records[kSampleRecords];
  // Slots of signal marks, buys and sells in turn, ending with 0.
  LeU16 SignalSlots[kSampleSignalSlots];
};
#pragma pack(pop)
static_assert(sizeof(SampleShareData) == 20 + 4 * 9 + 4 + 173 * 4 + 20);

extern const SampleShareData kSampleShare;

// The sample share in share: its header area cleared to 128 zero bytes
// first, then the header, events and price records.
void LoadSampleShare(ShareData& share);
