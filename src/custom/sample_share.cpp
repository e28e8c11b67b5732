/*
 * Builds a complete share in memory from a table of prices and a few events, and copies it into a
 * share as if it had been loaded. MakeSampleShare lays out the header, events and dated prices
 * once, when kSampleShare is initialised. LoadSampleShare then moves them into the share's arrays,
 * whose entries count from 1.
 */
#include "custom/sample_share.h"

#include <cstring>

namespace {

// The closing prices of the sample's 173 trading days, in tenths of a penny
// (1 is Closed).
constexpr std::uint16_t kSamplePrices[kSampleRecords] = {
    1902, 1931, 1960, 1986, 2009, 2030, 2045, 2056, 2064, 2069, 2069, 2068, 2064, 2061, 2059, 2056,
    2056, 1,    2063, 2071, 2080, 2091, 2103, 2116, 2127, 2137, 2144, 2147, 2147, 2141, 2131, 2118,
    2100, 2079, 2055, 2030, 2005, 1979, 1957, 1936, 1919, 1904, 1894, 1888, 1884, 1883, 1883, 1885,
    1886, 1888, 1886, 1884, 1879, 1870, 1858, 1845, 1829, 1814, 1797, 1782, 1,    1,    1752, 1750,
    1752, 1759, 1770, 1786, 1806, 1827, 1851, 1875, 1899, 1921, 1941, 1959, 1974, 1985, 1994, 1999,
    2003, 2006, 2008, 2012, 2016, 2023, 2032, 2044, 2060, 2079, 2100, 2123, 2148, 2173, 2196, 2219,
    2238, 2252, 2263, 2270, 2271, 2269, 2262, 2251, 2238, 2223, 2207, 2192, 2178, 2166, 2156, 2148,
    2144, 2142, 2142, 2144, 2146, 2148, 2148, 2147, 1,    2135, 2123, 2109, 2090, 2069, 2045, 2019,
    1994, 1969, 1946, 1924, 1908, 1894, 1885, 1881, 1880, 1884, 1891, 1901, 1912, 1923, 1934, 1945,
    1954, 1959, 1962, 1964, 1962, 1959, 1,    1951, 1948, 1947, 1948, 1952, 1960, 1973, 1989, 2011,
    2034, 2061, 2090, 2119, 2148, 2176, 2202, 2224, 2243, 2259, 2270, 2277, 2280,
};

constexpr DayNo kFirstDay = 10960;  // a Tuesday
// The range spans 241 days. Leaving out its 68 weekend days gives 173, the number of prices, so
// moving either end would put the dates and the table out of step.
constexpr DayNo kLastDay = 11200;

// Stores the low byte first: 3 becomes the bytes 3 and 0.
constexpr void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

EventRecord Event(std::uint8_t code, DayNo day, int v1, int v2, int v3) {
  EventRecord e{};
  e.Code = code;
  e.Day.Set(day);
  e.Value1.Set(static_cast<std::uint16_t>(v1));
  e.Value2.Set(static_cast<std::int16_t>(v2));
  e.Value3.Set(static_cast<std::int16_t>(v3));
  return e;
}

SampleShareData MakeSampleShare() {
  SampleShareData s{};
  Put16(&s.Header[0], 3);
  const char name[] = "SAMPLE";
  // The name is stored with its length, 6, in front and no ending zero.
  s.Header[4] = sizeof name - 1;
  std::memcpy(&s.Header[5], name, sizeof name - 1);
  Put16(&s.Header[18], kSampleEvents);
  s.Events[0] = Event(ekFinalsNews, 11002, 0, 0, 0);
  s.Events[1] = Event(ekBought, 11023, 1883, 1000, 1000);
  s.Events[2] = Event(ekInterimNews, 11114, 0, 0, 0);
  s.Events[3] = Event(ekSold, 11156, 2150, 1000, 1000);
  s.RecordCount.Set(kSampleRecords);
  int r = 0;
  for (DayNo day = kFirstDay; day <= kLastDay; ++day) {
    // Day 1 is a Friday: the weekend days are 1 and 2 after it, modulo 7.
    const int weekday = (day - 1) % 7;
    if (weekday == 1 || weekday == 2) continue;
    s.Records[r].Day.Set(day);
    s.Records[r].Price.Set(kSamplePrices[r]);
    ++r;
  }
  // The slots not set here stay zero, which ends the list.
  s.SignalSlots[0].Set(91);
  s.SignalSlots[1].Set(156);
  return s;
}

}  // namespace

const SampleShareData kSampleShare = MakeSampleShare();

void LoadSampleShare(ShareData& share) {
  // Cleared before the copy, because the sample's header is shorter than this area and old bytes
  // would otherwise remain behind it.
  std::memset(&share.Header, 0, sizeof share.Header);
  std::memset(share.Events, 0, sizeof share.Events);
  std::memcpy(&share.Header, kSampleShare.Header, sizeof kSampleShare.Header);
  // Entry 0 stays zero.
  std::memcpy(&share.Events[1], kSampleShare.Events, sizeof kSampleShare.Events);
  share.RecordCount = kSampleShare.RecordCount.Get();
  std::memcpy(&share.Records[1], kSampleShare.Records, sizeof kSampleShare.Records);
  // A zero day marks the end, here in entry 174.
  share.Records[share.RecordCount + 1].Day.Set(0);
  share.LastIoResult = 0;
  share.FilePath.clear();
}
