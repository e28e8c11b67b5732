#include "platform/terminal/picture_scaling.h"

#include <bit>
#include <cstring>

namespace platform {
namespace {

// Screen columns are compared in chunks of this many, one bit of a row's
// mask each: the widest screen has 40.
constexpr int kChunkPixels = 16;
static_assert(kMaxGraphicsWidth <= 64 * kChunkPixels);

// The picture pixels along an axis of source pixels scaled to dest.
// Enlarged, the nearest one; reduced, every one it overlaps, so that each
// source pixel is among those of some picture pixel.
void ScaleSpans(int source, int dest, std::vector<ScaleSpan>& spans) {
  spans.resize(static_cast<std::size_t>(dest));
  for (int d = 0; d < dest; ++d) {
    if (dest >= source) {
      int s = static_cast<int>((2LL * d + 1) * source / (2LL * dest));
      spans[d] = {s, s + 1};
    } else {
      spans[d] = {static_cast<int>(1LL * d * source / dest),
                  static_cast<int>(((d + 1LL) * source + dest - 1) / dest)};
    }
  }
}

// Each colour's pixels on the screen.
void CountColours(const GraphicsScreenState& screen, long long (&onScreen)[16]) {
  // Pixels counted two at a time, by the pair of their colours, in four
  // counts taken in turn so that a run of one colour does not wait on one
  // counter.
  std::uint32_t pairs[4][256] = {};
  const int count = screen.Width * screen.Height;
  const std::uint8_t* pixels = screen.Pixels;
  int at = 0;
  for (; at + 8 <= count; at += 8) {
    for (int lane = 0; lane < 4; ++lane)
      ++pairs[lane][(pixels[at + 2 * lane] & 15) | (pixels[at + 2 * lane + 1] & 15) << 4];
  }
  for (int c = 0; c < 16; ++c) onScreen[c] = 0;
  for (; at < count; ++at) ++onScreen[pixels[at] & 15];
  for (int pair = 0; pair < 256; ++pair) {
    const long long n = pairs[0][pair] + pairs[1][pair] + pairs[2][pair] + pairs[3][pair];
    onScreen[pair & 15] += n;
    onScreen[pair >> 4] += n;
  }
}

// The colour of a reduced picture's pixel standing for the screen pixels
// rows x columns, not all of one colour, the first of them of colour: the
// colour least present among them, and of those the one least present on
// the whole screen. A one-pixel line or dot over a field is the rare
// colour, and stays.
std::uint8_t MixedPixel(const GraphicsScreenState& screen, ScaleSpan rows, ScaleSpan columns,
                        int colour, const long long (&onScreen)[16]) {
  const int width = screen.Width;
  // Neighbours, most often of one colour, go to two counts in turn so that
  // one does not wait on the other.
  int lanes[2][16] = {};
  for (int sy = rows.Begin; sy < rows.End; ++sy) {
    const std::uint8_t* line = &screen.Pixels[sy * width];
    for (int sx = columns.Begin; sx < columns.End; ++sx) ++lanes[sx & 1][line[sx] & 15];
  }
  int counts[16];
  for (int c = 0; c < 16; ++c) counts[c] = lanes[0][c] + lanes[1][c];
  for (int c = 0; c < 16; ++c) {
    if (counts[c] == 0) continue;
    if (counts[c] < counts[colour] ||
        (counts[c] == counts[colour] && onScreen[c] < onScreen[colour]))
      colour = c;
  }
  return static_cast<std::uint8_t>(colour);
}

// The colour of a reduced picture's pixel standing for the screen pixels
// rows x columns: that of them all where they are of one colour (as most
// are), else MixedPixel's.
std::uint8_t ReducedPixel(const GraphicsScreenState& screen, ScaleSpan rows, ScaleSpan columns,
                          const long long (&onScreen)[16]) {
  const int width = screen.Width;
  const int colour = screen.Pixels[rows.Begin * width + columns.Begin] & 15;
  bool mixed = false;
  if (rows.End - rows.Begin > 1 || columns.End - columns.Begin > 1) {
    for (int sy = rows.Begin; sy < rows.End && !mixed; ++sy) {
      const std::uint8_t* line = &screen.Pixels[sy * width];
      for (int sx = columns.Begin; sx < columns.End; ++sx) mixed |= (line[sx] & 15) != colour;
    }
  }
  return mixed ? MixedPixel(screen, rows, columns, colour, onScreen)
               : static_cast<std::uint8_t>(colour);
}

// Sixteen bytes as one value, for comparing a chunk of pixels at once.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

Bytes16 Load16(const std::uint8_t* at) {
  Bytes16 bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

bool Any(Bytes16 bytes) {
  std::uint64_t halves[2];
  std::memcpy(halves, &bytes, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The chunks of columns where rows a and b differ, one bit each; four
// chunks are looked at one by one only where the 64 pixels they make differ.
std::uint64_t ChangedChunks(const std::uint8_t* a, const std::uint8_t* b, int width) {
  constexpr int kBlock = 4 * kChunkPixels;
  static_assert(kChunkPixels == sizeof(Bytes16));
  std::uint64_t chunks = 0;
  int x = 0;
  for (; x + kBlock <= width; x += kBlock) {
    const Bytes16 d0 = Load16(a + x) ^ Load16(b + x);
    const Bytes16 d1 = Load16(a + x + 16) ^ Load16(b + x + 16);
    const Bytes16 d2 = Load16(a + x + 32) ^ Load16(b + x + 32);
    const Bytes16 d3 = Load16(a + x + 48) ^ Load16(b + x + 48);
    if (!Any(d0 | d1 | d2 | d3)) continue;
    const int chunk = x / kChunkPixels;
    chunks |= std::uint64_t{Any(d0)} << chunk | std::uint64_t{Any(d1)} << (chunk + 1) |
              std::uint64_t{Any(d2)} << (chunk + 2) | std::uint64_t{Any(d3)} << (chunk + 3);
  }
  for (; x < width; x += kChunkPixels) {
    const int length = std::min(kChunkPixels, width - x);
    if (std::memcmp(a + x, b + x, static_cast<std::size_t>(length)) != 0)
      chunks |= std::uint64_t{1} << (x / kChunkPixels);
  }
  return chunks;
}

// True when the colours stand in another order of presence in after than
// in before (a tie counts as an order of its own).
bool OrderChanged(const long long (&before)[16], const long long (&after)[16]) {
  for (int c = 0; c < 16; ++c) {
    for (int d = c + 1; d < 16; ++d) {
      if ((before[c] < before[d]) != (after[c] < after[d]) ||
          (before[c] > before[d]) != (after[c] > after[d]))
        return true;
    }
  }
  return false;
}

}  // namespace

PictureScaler::PictureScaler()
    : pixels_(std::make_unique<std::uint8_t[]>(kMaxGraphicsWidth * kMaxGraphicsHeight)) {}

void PictureScaler::Measure(const PictureLayout& layout) {
  layout_ = layout;
  ScaleSpans(width_, layout.PictureWidth, across_);
  ScaleSpans(height_, layout.PictureHeight, down_);
  reduced_ = layout.PictureWidth < width_ || layout.PictureHeight < height_;
  const int chunks = (width_ + kChunkPixels - 1) / kChunkPixels;
  chunkColumns_.assign(static_cast<std::size_t>(chunks), {layout.PictureWidth, 0});
  for (int x = 0; x < layout.PictureWidth; ++x) {
    for (int chunk = across_[x].Begin / kChunkPixels; chunk <= (across_[x].End - 1) / kChunkPixels;
         ++chunk) {
      ScaleSpan& columns = chunkColumns_[chunk];
      columns.Begin = std::min(columns.Begin, x);
      columns.End = std::max(columns.End, x + 1);
    }
  }
  rowChunks_.assign(static_cast<std::size_t>(height_), 0);
  differs_.resize(static_cast<std::size_t>(width_));
}

void PictureScaler::Scale(const GraphicsScreenState& screen, const PictureLayout& layout,
                          std::vector<std::uint8_t>& canvas) {
  width_ = screen.Width;
  height_ = screen.Height;
  std::memcpy(pixels_.get(), screen.Pixels, static_cast<std::size_t>(width_) * height_);
  Measure(layout);
  canvas.assign(static_cast<std::size_t>(layout.Width) * layout.Height, 0);
  if (reduced_) CountColours(screen, onScreen_);
  for (int y = 0; y < layout.PictureHeight; ++y) {
    const ScaleSpan rows = down_[y];
    std::uint8_t* pixel = &canvas[static_cast<std::size_t>(layout.PictureTop + y) * layout.Width +
                                  layout.PictureLeft];
    if (!reduced_) {
      // Enlarged: each picture pixel the nearest screen pixel, and a row
      // that stands for the same screen row as the one above a copy of it.
      if (y > 0 && rows.Begin == down_[y - 1].Begin) {
        std::memcpy(pixel, pixel - layout.Width, static_cast<std::size_t>(layout.PictureWidth));
        continue;
      }
      const std::uint8_t* line = &screen.Pixels[rows.Begin * width_];
      for (int x = 0; x < layout.PictureWidth; ++x) pixel[x] = line[across_[x].Begin] & 15;
      continue;
    }
    // Reduced: where each screen column of the rows differs from the
    // first row (in the colour's bits), worked out for the whole row of
    // screen pixels at once; a picture pixel is of one colour when its
    // columns differ neither down nor from its first pixel.
    const int width = width_;
    const std::uint8_t* first = &screen.Pixels[rows.Begin * width];
    std::uint8_t* differs = differs_.data();
    std::fill_n(differs, width, 0);
    for (int sy = rows.Begin + 1; sy < rows.End; ++sy) {
      const std::uint8_t* line = &screen.Pixels[sy * width];
      for (int sx = 0; sx < width; ++sx) differs[sx] |= line[sx] ^ first[sx];
    }
    for (int x = 0; x < layout.PictureWidth; ++x, ++pixel) {
      const ScaleSpan columns = across_[x];
      const std::uint8_t colour = first[columns.Begin];
      std::uint8_t mixed = 0;
      for (int sx = columns.Begin; sx < columns.End; ++sx)
        mixed |= differs[sx] | (first[sx] ^ colour);
      *pixel = (mixed & 15) != 0 ? MixedPixel(screen, rows, columns, colour & 15, onScreen_)
                                 : static_cast<std::uint8_t>(colour & 15);
    }
  }
}

PictureScaler::Step PictureScaler::Update(const GraphicsScreenState& screen, const CanvasGrid& grid,
                                          std::vector<std::uint8_t>& canvas,
                                          std::vector<char>& changed) {
  const PictureLayout& layout = grid.Layout;
  if (screen.Width != width_ || screen.Height != height_ || !(layout == layout_) ||
      canvas.size() != static_cast<std::size_t>(layout.Width) * layout.Height)
    return Step::Redo;
  // Most often nothing changed (a redraw of what is there).
  if (std::memcmp(screen.Pixels, pixels_.get(), static_cast<std::size_t>(width_) * height_) == 0)
    return Step::Same;
  // The chunks of each screen row that changed; the pixels kept and the
  // colours' counts brought up to the screen as they go.
  const long long before[16] = {onScreen_[0],  onScreen_[1],  onScreen_[2],  onScreen_[3],
                                onScreen_[4],  onScreen_[5],  onScreen_[6],  onScreen_[7],
                                onScreen_[8],  onScreen_[9],  onScreen_[10], onScreen_[11],
                                onScreen_[12], onScreen_[13], onScreen_[14], onScreen_[15]};
  bool any = false;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* now = &screen.Pixels[y * width_];
    std::uint8_t* kept = &pixels_[static_cast<std::size_t>(y) * width_];
    const std::uint64_t chunks = ChangedChunks(now, kept, width_);
    rowChunks_[y] = chunks;
    if (chunks == 0) continue;
    any = true;
    for (std::uint64_t left = chunks; left != 0; left &= left - 1) {
      const int from = std::countr_zero(left) * kChunkPixels;
      const int to = std::min(from + kChunkPixels, width_);
      if (reduced_) {
        for (int x = from; x < to; ++x) {
          if (kept[x] == now[x]) continue;
          --onScreen_[kept[x] & 15];
          ++onScreen_[now[x] & 15];
        }
      }
      if (to - from == kChunkPixels)
        std::memcpy(kept + from, now + from, kChunkPixels);
      else
        std::memcpy(kept + from, now + from, static_cast<std::size_t>(to - from));
    }
  }
  if (!any) return Step::Same;
  if (reduced_ && OrderChanged(before, onScreen_)) return Step::Redo;

  for (int y = 0; y < layout.PictureHeight; ++y) {
    const ScaleSpan rows = down_[y];
    std::uint64_t chunks = 0;
    for (int sy = rows.Begin; sy < rows.End; ++sy) chunks |= rowChunks_[sy];
    const int canvasY = layout.PictureTop + y;
    std::uint8_t* line = &canvas[static_cast<std::size_t>(canvasY) * layout.Width];
    while (chunks != 0) {
      // A run of changed chunks, and the picture columns over them.
      const int first = std::countr_zero(chunks);
      const int last = first + std::countr_one(chunks >> first) - 1;
      chunks &= last == 63 ? 0 : ~std::uint64_t{0} << (last + 1);
      const int from = chunkColumns_[first].Begin, to = chunkColumns_[last].End;
      const std::uint8_t* nearest = &screen.Pixels[rows.Begin * width_];
      for (int x = from; x < to; ++x) {
        const std::uint8_t colour = reduced_
                                        ? ReducedPixel(screen, rows, across_[x], onScreen_)
                                        : static_cast<std::uint8_t>(nearest[across_[x].Begin] & 15);
        const int canvasX = layout.PictureLeft + x;
        if (line[canvasX] == colour) continue;
        line[canvasX] = colour;
        changed[grid.CellOf(canvasX, canvasY)] = 1;
      }
    }
  }
  return Step::Updated;
}

}  // namespace platform
