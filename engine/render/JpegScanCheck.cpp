#include "engine/render/JpegScanCheck.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
// Named, so that a unity build does not mix these up with the engine's own.
namespace JpegScanModel {
namespace {

constexpr int kNoMarker = 0xFF;
constexpr int kFastBits = 9;
constexpr std::uint64_t kMaxPixels = 1ull << 26;

// Bytes as the decoder's memory reader hands them out: zeros past the end.
struct Bytes {
  const std::uint8_t* p;
  std::size_t n;
  std::size_t at = 0;
  int Get8() { return at < n ? p[at++] : 0; }
  int Get16() {
    const int hi = Get8();
    return (hi << 8) | Get8();
  }
  bool AtEnd() const { return at >= n; }
  void Skip(long count) {
    if (count < 0)
      at = n;
    else
      at += static_cast<std::size_t>(count);
  }
};

// One Huffman table with the decoder's lookup layout: a direct table for
// codes of up to kFastBits bits, the rest found by length.
struct Huffman {
  bool defined = false;
  std::array<std::uint8_t, 1 << kFastBits> fast{};
  std::array<std::uint16_t, 256> code{};
  std::array<std::uint8_t, 256> values{};
  std::array<std::uint8_t, 257> size{};
  std::array<std::uint32_t, 18> maxCode{};
  std::array<int, 17> delta{};
  // AC only: a small coefficient's run, value and total length in one go.
  std::array<std::int16_t, 1 << kFastBits> fastAc{};

  // False where the decoder refuses the code lengths.
  bool Build(const int* counts) {
    int k = 0;
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < counts[i]; ++j) size[k++] = static_cast<std::uint8_t>(i + 1);
    size[k] = 0;
    unsigned next = 0;
    k = 0;
    for (int j = 1; j <= 16; ++j) {
      delta[j] = k - static_cast<int>(next);
      if (size[k] == j) {
        while (size[k] == j) code[k++] = static_cast<std::uint16_t>(next++);
        if (next - 1 >= (1u << j)) return false;
      }
      maxCode[j] = next << (16 - j);
      next <<= 1;
    }
    maxCode[17] = 0xFFFFFFFFu;
    fast.fill(255);
    for (int i = 0; i < k; ++i) {
      const int s = size[i];
      if (s > kFastBits) continue;
      const int first = code[i] << (kFastBits - s);
      for (int j = 0; j < (1 << (kFastBits - s)); ++j)
        fast[first + j] = static_cast<std::uint8_t>(i);
    }
    return true;
  }

  void BuildFastAc() {
    for (int i = 0; i < (1 << kFastBits); ++i) {
      fastAc[i] = 0;
      if (fast[i] == 255) continue;
      const int rs = values[fast[i]];
      const int run = (rs >> 4) & 15, magBits = rs & 15, length = size[fast[i]];
      if (magBits == 0 || length + magBits > kFastBits) continue;
      int v = ((i << length) & ((1 << kFastBits) - 1)) >> (kFastBits - magBits);
      if (v < (1 << (magBits - 1))) v += static_cast<int>(~0u << magBits) + 1;
      if (v >= -128 && v <= 127)
        fastAc[i] = static_cast<std::int16_t>(v * 256 + run * 16 + length + magBits);
    }
  }
};

struct Component {
  int id = 0, h = 1, v = 1, x = 0, y = 0, coeffW = 0, dcTable = 0, acTable = 0, quantTable = 0;
  // The running DC value, which the decoder keeps in an int and scales into
  // a short: reset with every scan and restart.
  long long dcPred = 0;
  std::vector<std::uint64_t> nonZero;  // per block, one bit per zigzag position
  // Per block, whether a first DC scan has cleared it. The decoder keeps a
  // progressive picture's coefficients in memory it never clears itself, so
  // a later scan of an uncleared block reads whatever the memory held and
  // takes its refinement bits by it: no walk can follow that, and the
  // format has the first DC scan of a component come before all others.
  std::vector<std::uint8_t> cleared;
};

enum class Outcome { Fine, DecoderRefuses, RunsShort, UndefinedTable, DcOverflow, Uncleared };

// The decoder's state between markers, and its entropy-coded bit reader.
class Walk {
 public:
  explicit Walk(Bytes bytes) : in_(bytes) {}
  Outcome Run();
  // The table a scan needs and the picture never defines, after UndefinedTable.
  std::string missing_;
  // The DC value and its scale that leave 16 bits, after DcOverflow.
  long long overflowDc_ = 0, overflowScale_ = 0;

 private:
  int GetMarker() {
    if (marker_ != kNoMarker) {
      const int m = marker_;
      marker_ = kNoMarker;
      return m;
    }
    int x = in_.Get8();
    if (x != 0xFF) return kNoMarker;
    while (x == 0xFF) x = in_.Get8();
    return x;
  }
  bool Marker(int m);
  bool Frame();
  bool ScanHeader();
  Outcome Scan();
  void Reset() {
    bits_ = 0;
    buffer_ = 0;
    noMore_ = false;
    marker_ = kNoMarker;
    todo_ = restartInterval_ ? restartInterval_ : 0x7FFFFFFF;
    eobRun_ = 0;
    for (Component& c : comps_) c.dcPred = 0;
  }
  // The decoder adds each block's DC difference to the running value and
  // multiplies it by the table's first entry (baseline) or the scan's
  // scale (progressive) in an int. A sound picture's coefficient fits in
  // 16 bits at both steps; a corrupt one can grow without bound over many
  // blocks and overflow the multiplication (undefined behaviour).
  bool AddDc(Component& c, int diff, long long scale) {
    c.dcPred += diff;
    const long long product = c.dcPred * scale;
    if (c.dcPred >= -32768 && c.dcPred <= 32767 && product >= -32768 && product <= 32767)
      return true;
    overflowDc_ = c.dcPred;
    overflowScale_ = scale;
    overflow_ = true;
    return false;
  }
  // The decoder's refill. A bit count below -7 is the fault looked for: the
  // refill would shift by 32 or more, so the model stops there. (Counts of
  // -1 to -7 are harmless: the refill tops them up with zeros.)
  void Grow() {
    if (bits_ < -7) {
      short_ = true;
      return;
    }
    do {
      const unsigned b = noMore_ ? 0u : static_cast<unsigned>(in_.Get8());
      if (b == 0xFF) {
        int c = in_.Get8();
        while (c == 0xFF) c = in_.Get8();
        if (c != 0) {
          marker_ = c;
          noMore_ = true;
          return;
        }
      }
      buffer_ |= b << (24 - bits_);
      bits_ += 8;
    } while (bits_ <= 24);
  }
  void Use(int n) {
    buffer_ = n >= 32 ? 0 : buffer_ << n;
    bits_ -= n;
  }
  int Decode(const Huffman& h);
  int Receive(int n, bool extend);
  bool Bit() {
    if (bits_ < 1) Grow();
    const bool set = (buffer_ & 0x80000000u) != 0;
    Use(1);
    return set;
  }
  bool Block(Component& c);
  // Why a block the decoder stopped on stopped it.
  Outcome Failed() const {
    if (overflow_) return Outcome::DcOverflow;
    if (uncleared_) return Outcome::Uncleared;
    return short_ ? Outcome::RunsShort : Outcome::DecoderRefuses;
  }
  bool ProgressiveDc(Component& c, std::size_t block);
  bool ProgressiveAc(Component& c, std::size_t block);

  Bytes in_;
  int marker_ = kNoMarker;
  bool progressive_ = false;
  int width_ = 0, height_ = 0, mcuX_ = 0, mcuY_ = 0, restartInterval_ = 0;
  std::vector<Component> comps_;
  std::array<Huffman, 4> dc_{}, ac_{};
  std::array<bool, 4> quantDefined_{};
  std::array<int, 4> quantDc_{};  // each table's first entry, the DC's
  bool QuantDefined(const Component& c) const {
    return quantDefined_[static_cast<std::size_t>(c.quantTable)];
  }
  static std::string QuantName(const Component& c) {
    return "quantization table " + std::to_string(c.quantTable);
  }
  int scanN_ = 0;
  std::array<int, 4> order_{};
  int specStart_ = 0, specEnd_ = 0, succHigh_ = 0, succLow_ = 0;
  std::uint32_t buffer_ = 0;
  int bits_ = 0, todo_ = 0, eobRun_ = 0;
  bool noMore_ = false, short_ = false, overflow_ = false, uncleared_ = false;
};

int Walk::Decode(const Huffman& h) {
  if (bits_ < 16) Grow();
  if (short_) return -1;
  const int k0 = h.fast[(buffer_ >> (32 - kFastBits)) & ((1 << kFastBits) - 1)];
  if (k0 < 255) {
    if (h.size[k0] > bits_) return -1;
    Use(h.size[k0]);
    return h.values[k0];
  }
  const std::uint32_t top = buffer_ >> 16;
  int k = kFastBits + 1;
  while (top >= h.maxCode[k]) ++k;
  if (k == 17 || k > bits_) return -1;  // the decoder gives up on the picture here
  const int id = static_cast<int>((buffer_ >> (32 - k)) & ((1u << k) - 1)) + h.delta[k];
  if (id < 0 || id > 255) return -1;
  Use(k);
  return h.values[id];
}

// `n` bits (1..15) as an unsigned number, or sign-extended as coefficients are.
int Walk::Receive(int n, bool extend) {
  if (bits_ < n) Grow();
  const bool negative = (buffer_ >> 31) == 0;
  const int raw = static_cast<int>(buffer_ >> (32 - n));
  Use(n);
  return extend && negative ? raw - (1 << n) + 1 : raw;
}

bool Walk::Block(Component& c) {
  if (bits_ < 16) Grow();
  const int t = Decode(dc_[c.dcTable]);
  if (t < 0 || t > 15) return false;
  if (!AddDc(c, t ? Receive(t, true) : 0, quantDc_[static_cast<std::size_t>(c.quantTable)]))
    return false;
  const Huffman& h = ac_[c.acTable];
  int k = 1;
  do {
    if (bits_ < 16) Grow();
    if (const int r = h.fastAc[(buffer_ >> (32 - kFastBits)) & ((1 << kFastBits) - 1)]) {
      k += ((r >> 4) & 15) + 1;
      Use(r & 15);
      continue;
    }
    const int rs = Decode(h);
    if (rs < 0) return false;
    if ((rs & 15) == 0) {
      if (rs != 0xF0) break;
      k += 16;
    } else {
      k += (rs >> 4) + 1;
      Receive(rs & 15, true);
    }
  } while (k < 64 && !short_);
  return true;
}

bool Walk::ProgressiveDc(Component& c, std::size_t block) {
  if (specEnd_ != 0) return false;
  if (bits_ < 16) Grow();
  if (succHigh_ == 0) {
    c.nonZero[block] = 0;  // the first DC scan clears the whole block
    c.cleared[block] = 1;
    const int t = Decode(dc_[c.dcTable]);
    if (t < 0 || t > 15) return false;
    if (!AddDc(c, t ? Receive(t, true) : 0, 1ll << succLow_)) return false;
  } else {
    if (!c.cleared[block]) {
      uncleared_ = true;
      return false;
    }
    Bit();
  }
  return true;
}

bool Walk::ProgressiveAc(Component& c, std::size_t block) {
  if (specStart_ == 0) return false;
  if (!c.cleared[block]) {
    uncleared_ = true;
    return false;
  }
  std::uint64_t& nz = c.nonZero[block];
  auto set = [&nz](int k, bool on) {
    const std::uint64_t bit = std::uint64_t{1} << std::min(k, 63);
    nz = on ? nz | bit : nz & ~bit;
  };
  const Huffman& h = ac_[c.acTable];
  if (succHigh_ == 0) {
    if (eobRun_) {
      --eobRun_;
      return true;
    }
    const int scale = 1 << succLow_;
    int k = specStart_;
    do {
      if (bits_ < 16) Grow();
      if (const int r = h.fastAc[(buffer_ >> (32 - kFastBits)) & ((1 << kFastBits) - 1)]) {
        k += (r >> 4) & 15;
        Use(r & 15);
        set(k++, static_cast<short>((r >> 8) * scale) != 0);
        continue;
      }
      const int rs = Decode(h);
      if (rs < 0) return false;
      const int s = rs & 15, r = rs >> 4;
      if (s == 0) {
        if (r < 15) {
          eobRun_ = (1 << r) + (r ? Receive(r, false) : 0) - 1;
          break;
        }
        k += 16;
      } else {
        k += r;
        const int v = Receive(s, true);
        set(k++, static_cast<short>(v * scale) != 0);
      }
    } while (k <= specEnd_ && !short_);
    return true;
  }
  // Refinement: a bit for every coefficient already set, new ones of one.
  auto isSet = [&nz](int k) { return (nz >> k) & 1u; };
  if (eobRun_) {
    --eobRun_;
    for (int k = specStart_; k <= specEnd_ && !short_; ++k)
      if (isSet(k)) Bit();
    return true;
  }
  int k = specStart_;
  do {
    const int rs = Decode(h);
    if (rs < 0) return false;
    int s = rs & 15, r = rs >> 4;
    if (s == 0) {
      if (r < 15) {
        eobRun_ = (1 << r) - 1 + (r ? Receive(r, false) : 0);
        r = 64;
      }
    } else {
      if (s != 1) return false;
      Bit();
    }
    while (k <= specEnd_ && !short_) {
      const int at = k++;
      if (isSet(at)) {
        Bit();
      } else if (r == 0) {
        set(at, s != 0);
        break;
      } else {
        --r;
      }
    }
  } while (k <= specEnd_ && !short_);
  return true;
}

bool Walk::Marker(int m) {
  if (m == 0xDD) {
    if (in_.Get16() != 4) return false;
    restartInterval_ = in_.Get16();
    return true;
  }
  if (m == 0xDB) {
    int left = in_.Get16() - 2;
    while (left > 0) {
      const int q = in_.Get8();
      if ((q >> 4) > 1 || (q & 15) > 3) return false;
      quantDefined_[static_cast<std::size_t>(q & 15)] = true;
      quantDc_[static_cast<std::size_t>(q & 15)] = (q >> 4) ? in_.Get16() : in_.Get8();
      in_.Skip((q >> 4) ? 126 : 63);
      left -= (q >> 4) ? 129 : 65;
    }
    return left == 0;
  }
  if (m == 0xC4) {
    int left = in_.Get16() - 2;
    while (left > 0) {
      const int q = in_.Get8();
      const int tc = q >> 4, th = q & 15;
      if (tc > 1 || th > 3) return false;
      int counts[16], total = 0;
      for (int& c : counts) total += (c = in_.Get8());
      if (total > 256) return false;  // refused before this walk
      Huffman& h = tc ? ac_[th] : dc_[th];
      left -= 17;
      if (!h.Build(counts)) return false;
      for (int i = 0; i < total; ++i) h.values[i] = static_cast<std::uint8_t>(in_.Get8());
      if (tc) h.BuildFastAc();
      h.defined = true;
      left -= total;
    }
    return left == 0;
  }
  if ((m >= 0xE0 && m <= 0xEF) || m == 0xFE) {
    const int length = in_.Get16();
    if (length < 2) return false;
    in_.Skip(length - 2);
    return true;
  }
  return false;
}

bool Walk::Frame() {
  const int length = in_.Get16();
  if (length < 11 || in_.Get8() != 8) return false;
  height_ = in_.Get16();
  width_ = in_.Get16();
  if (height_ == 0 || width_ == 0) return false;
  const int n = in_.Get8();
  if ((n != 1 && n != 3 && n != 4) || length != 8 + 3 * n) return false;
  // Larger frames are refused by their claimed size before this walk; the
  // decoder itself refuses those whose samples overflow an int.
  if (static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_) > kMaxPixels)
    return false;
  comps_.assign(static_cast<std::size_t>(n), Component{});
  int hMax = 1, vMax = 1;
  for (Component& c : comps_) {
    c.id = in_.Get8();
    const int q = in_.Get8();
    c.h = q >> 4;
    c.v = q & 15;
    c.quantTable = in_.Get8();
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quantTable > 3) return false;
    hMax = std::max(hMax, c.h);
    vMax = std::max(vMax, c.v);
  }
  mcuX_ = (width_ + hMax * 8 - 1) / (hMax * 8);
  mcuY_ = (height_ + vMax * 8 - 1) / (vMax * 8);
  for (Component& c : comps_) {
    if (hMax % c.h || vMax % c.v) return false;
    c.x = (width_ * c.h + hMax - 1) / hMax;
    c.y = (height_ * c.v + vMax - 1) / vMax;
    c.coeffW = mcuX_ * c.h;
    if (progressive_) {
      const std::size_t blocks =
          static_cast<std::size_t>(c.coeffW) * static_cast<std::size_t>(mcuY_ * c.v);
      c.nonZero.assign(blocks, 0);
      c.cleared.assign(blocks, 0);
    }
  }
  return true;
}

bool Walk::ScanHeader() {
  const int length = in_.Get16();
  scanN_ = in_.Get8();
  if (scanN_ < 1 || scanN_ > 4 || scanN_ > static_cast<int>(comps_.size())) return false;
  if (length != 6 + 2 * scanN_) return false;
  for (int i = 0; i < scanN_; ++i) {
    const int id = in_.Get8(), q = in_.Get8();
    const auto it =
        std::find_if(comps_.begin(), comps_.end(), [id](const Component& c) { return c.id == id; });
    if (it == comps_.end() || (q >> 4) > 3 || (q & 15) > 3) return false;
    it->dcTable = q >> 4;
    it->acTable = q & 15;
    order_[static_cast<std::size_t>(i)] = static_cast<int>(it - comps_.begin());
  }
  specStart_ = in_.Get8();
  specEnd_ = in_.Get8();
  const int a = in_.Get8();
  succHigh_ = a >> 4;
  succLow_ = a & 15;
  if (progressive_)
    return specStart_ <= 63 && specEnd_ <= 63 && specStart_ <= specEnd_ && succHigh_ <= 13 &&
           succLow_ <= 13;
  specEnd_ = 63;
  return specStart_ == 0 && succHigh_ == 0 && succLow_ == 0;
}

Outcome Walk::Scan() {
  for (int i = 0; i < scanN_; ++i) {
    const Component& c = comps_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])];
    const bool dc = !progressive_ || (specStart_ == 0 && succHigh_ == 0);
    const bool ac = !progressive_ || specStart_ != 0;
    if (dc && !dc_[c.dcTable].defined) missing_ = "Huffman DC table " + std::to_string(c.dcTable);
    if (ac && !ac_[c.acTable].defined) missing_ = "Huffman AC table " + std::to_string(c.acTable);
    if (!missing_.empty()) return Outcome::UndefinedTable;
  }
  // A baseline scan dequantises as it decodes; a progressive picture only
  // once it is complete, so its tables are checked at the end.
  for (int i = 0; i < scanN_ && !progressive_; ++i) {
    const Component& c = comps_[static_cast<std::size_t>(order_[static_cast<std::size_t>(i)])];
    if (!QuantDefined(c)) {
      missing_ = QuantName(c);
      return Outcome::UndefinedTable;
    }
  }
  Reset();
  // One block of `c`; false when the decoder gives up.
  auto block = [&](Component& c, int bx, int by) {
    if (!progressive_) return Block(c);
    const std::size_t at = static_cast<std::size_t>(bx) + static_cast<std::size_t>(by) * c.coeffW;
    return specStart_ == 0 ? ProgressiveDc(c, at) : ProgressiveAc(c, at);
  };
  // After each unit the restart count runs down; a unit that asked for bits
  // past the data ends the walk. Returns whether the scan goes on.
  Outcome outcome = Outcome::Fine;
  auto unitDone = [&] {
    if (short_) {
      outcome = Outcome::RunsShort;
      return false;
    }
    if (--todo_ > 0) return true;
    if (bits_ < 24) Grow();
    if (short_) {
      outcome = Outcome::RunsShort;
      return false;
    }
    if (marker_ < 0xD0 || marker_ > 0xD7) return false;
    Reset();
    return true;
  };
  if (scanN_ == 1) {
    Component& c = comps_[static_cast<std::size_t>(order_[0])];
    for (int j = 0; j < (c.y + 7) >> 3; ++j)
      for (int i = 0; i < (c.x + 7) >> 3; ++i) {
        if (!block(c, i, j)) return Failed();
        if (!unitDone()) return outcome;
      }
    return outcome;
  }
  for (int j = 0; j < mcuY_; ++j)
    for (int i = 0; i < mcuX_; ++i) {
      for (int k = 0; k < scanN_; ++k) {
        Component& c = comps_[static_cast<std::size_t>(order_[static_cast<std::size_t>(k)])];
        for (int y = 0; y < c.v; ++y)
          for (int x = 0; x < c.h; ++x) {
            // Interleaved progressive scans can only hold DC coefficients.
            const std::size_t at = static_cast<std::size_t>(i * c.h + x) +
                                   static_cast<std::size_t>(j * c.v + y) * c.coeffW;
            if (!(progressive_ ? ProgressiveDc(c, at) : Block(c))) return Failed();
            if (short_) return Outcome::RunsShort;
          }
      }
      if (!unitDone()) return outcome;
    }
  return outcome;
}

Outcome Walk::Run() {
  if (GetMarker() != 0xD8) return Outcome::DecoderRefuses;
  int m = GetMarker();
  while (m != 0xC0 && m != 0xC1 && m != 0xC2) {
    if (!Marker(m)) return Outcome::DecoderRefuses;
    m = GetMarker();
    while (m == kNoMarker) {
      if (in_.AtEnd()) return Outcome::DecoderRefuses;
      m = GetMarker();
    }
  }
  progressive_ = m == 0xC2;
  if (!Frame()) return Outcome::DecoderRefuses;
  for (m = GetMarker(); m != 0xD9; m = GetMarker()) {
    if (m == 0xDA) {
      if (!ScanHeader()) return Outcome::DecoderRefuses;
      if (const Outcome o = Scan(); o != Outcome::Fine) return o;
      if (marker_ == kNoMarker) {
        // Like the decoder, step over stray bytes to the next marker.
        while (!in_.AtEnd())
          if (in_.Get8() == 0xFF) {
            marker_ = in_.Get8();
            break;
          }
      }
    } else if (m == 0xDC) {
      if (in_.Get16() != 4 || in_.Get16() != height_) return Outcome::DecoderRefuses;
    } else if (!Marker(m)) {
      return Outcome::DecoderRefuses;
    }
  }
  if (progressive_)
    for (const Component& c : comps_)
      if (!QuantDefined(c)) {
        missing_ = QuantName(c);
        return Outcome::UndefinedTable;
      }
  return Outcome::Fine;
}

}  // namespace
}  // namespace JpegScanModel

std::string JpegScanCheck::Problem(const std::uint8_t* p, std::size_t n) {
  using namespace JpegScanModel;
  auto walk = std::make_unique<Walk>(Bytes{p, n});
  switch (walk->Run()) {
    case Outcome::RunsShort:
      return "the picture's image data ends before its blocks do (a JPEG scan asks for more "
             "bits than it holds)";
    case Outcome::UndefinedTable:
      // The decoder would read its never-written table memory.
      return "the picture's image data uses " + walk->missing_ +
             ", which the picture never defines";
    case Outcome::Uncleared:
      return "the picture's image data scans blocks again before its first DC scan has set "
             "them (the decoder would read memory it never wrote)";
    case Outcome::DcOverflow:
      return "the picture's image data holds a DC coefficient of " +
             std::to_string(walk->overflowDc_) + " scaled by " +
             std::to_string(walk->overflowScale_) + ", past the 16 bits the decoder keeps it in";
    default: return {};
  }
}

}  // namespace Engine
