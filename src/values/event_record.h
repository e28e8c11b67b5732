// One corporate event, as share files and the weeks cache store it.
#pragma once

#include <cstdint>

#include "platform/le_int.h"

struct EventRecord {
  std::uint8_t Code;  // bits 0-4 kind, bit 5 pending
  LeI16 Day;
  LeU16 Value1;
  LeI16 Value2;
  LeI16 Value3;
};
static_assert(sizeof(EventRecord) == 9);

enum EventKind : std::uint8_t {
  ekDividend = 1,
  ekPayment = 2,
  ekSuspension = 3,
  ekRights = 4,
  ekScrip = 5,
  ekNewIssue = 6,
  ekFinalsNews = 7,
  ekInterimNews = 8,
  ekBought = 9,
  ekSold = 10,
  ekLoyaltyBonus = 11,
  ekReservedMarker = 12,
  ekConsolidation = 13,
  ekReserved = 14,
};

constexpr std::uint8_t kEventKindMask = 0x1F;
constexpr std::uint8_t kEventPending = 32;
constexpr std::uint8_t kEventEditorFlag = 64;
