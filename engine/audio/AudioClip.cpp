/*
 * Makes clips from WAV bytes, from scores, from code or from a reader function, and serves their
 * frames through Read. Load goes through two maps by asset path, one for loaded clips and one for
 * failures, so each path is read once until ClearCache. A clip either holds its samples in data_
 * or has a reader_ and a stated length, and the presence of reader_ decides which.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/audio/SynthScore.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"

namespace Engine {

namespace {
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}
// Paths that failed, remembered so that a missing sound asked for again costs no file read and no
// second error.
std::map<std::string, bool>& Failed() {
  static std::map<std::string, bool> failed;
  return failed;
}

// Little-endian: the bytes 44 AC 00 00 (hex) give 44100. The caller makes sure that four bytes are
// there. Going through unsigned char keeps bytes of 0x80 and up from being sign-extended over the
// others.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// Scales whole-number samples into [-1, 1); float samples pass through unchanged, without a clamp.
// The copies by memcpy are there because p need not be aligned.
float Sample(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0f;
    case 24: {
      std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
      // Extends the sign from bit 23: 0xFFFFFF becomes -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      return static_cast<float>(v) / 2147483648.0f;
    }
  }
}
}  // namespace

// Walks the chunks first, noting the format and where the data lies, and decodes only after both
// are found and checked. Other chunks are skipped.
std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const std::string& b,
                                              std::string& error) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  std::size_t dataAt = 0, dataSize = 0;
  bool haveData = false;
  // Goes on only while a whole eight-byte chunk header is left to read.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::size_t size = U32(b, at + 4);
    const std::size_t body = at + 8;
    const std::size_t available = b.size() - body;
    if (id == "fmt ") {
      if (size < 16 || available < 16) {
        error = "the format chunk is too short";
        return nullptr;
      }
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
      if (format == 0xFFFE && size >= 26 && available >= 26) format = U16(b, body + 24);
      haveFormat = true;
    } else if (id == "data") {
      dataAt = body;
      dataSize = std::min(size, available);  // a truncated file keeps what it has
      haveData = true;
    }
    // A chunk that claims more than the file holds is the last one; stepping over it would land
    // past the end.
    if (size > available) break;
    // Chunks are padded to an even size: one at 12 with 5 bytes of body has the next at 12 + 8 + 5
    // + 1 = 26.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) {
    error = haveFormat ? "no data chunk" : "no format chunk";
    return nullptr;
  }
  const bool isFloat = format == 3;
  if ((format != 1 && !isFloat) || (isFloat && bits != 32) ||
      (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    error = "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
            " bits); PCM 8/16/24/32-bit and 32-bit float are read";
    return nullptr;
  }
  // Also keeps the frame size below from being zero, which it is divided by.
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
    error = "implausible channel count or sample rate";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels_ = channels;
  clip->frequency_ = rate;
  const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
  const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(channels);
  // Rounds down, dropping an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames.
  const std::size_t frames = dataSize / frameBytes;
  clip->data_.resize(frames * static_cast<std::size_t>(channels));
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + dataAt);
  for (std::size_t i = 0; i < clip->data_.size(); ++i)
    clip->data_[i] = Sample(p + i * bytesPerSample, bits, isFloat);
  return clip;
}

// Looks in the cache, then among the failures, and only then reads the asset. Callers with the
// same path share one clip, so SetData on it changes the sound for all of them.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
  if (Failed().count(assetPath)) return nullptr;
  std::string error;
  std::shared_ptr<AudioClip> clip;
  // Decides both the kind of file asked for and the parser; the match is case-sensitive.
  const bool score =
      assetPath.size() > 5 && assetPath.compare(assetPath.size() - 5, 5, ".json") == 0;
  if (auto bytes =
          Assets::ReadText(assetPath, &error, score ? FileKind::MusicScore : FileKind::Sound)) {
    if (!score)
      clip = FromWav(assetPath, *bytes, error);
    else if (auto notes = SynthScore::Parse(assetPath, *bytes, error))
      clip = SynthScore::MakeClip(assetPath, std::move(notes));
  }
  if (!clip) {
    Failed()[assetPath] = true;
    Debug::LogError("AudioClip: '" + assetPath + "' could not be loaded: " + error);
    return nullptr;
  }
  cache[assetPath] = clip;
  return clip;
}

// Negative lengths become 0, and channels and frequency are at least 1, so later divisions by them
// hold.
std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples,
                                             int channels, int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels_ = std::max(1, channels);
  clip->frequency_ = std::max(1, frequency);
  clip->data_.assign(static_cast<std::size_t>(std::max(0, lengthSamples)) * clip->channels_, 0.0f);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateStream(const std::string& name, int lengthSamples,
                                                   int channels, int frequency, PcmReader reader) {
  if (!reader) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->channels_ = std::max(1, channels);
  clip->frequency_ = std::max(1, frequency);
  // samples() reports this for a stream, as data_ stays empty.
  clip->streamLength_ = std::max(0, lengthSamples);
  clip->reader_ = std::move(reader);
  return clip;
}

// Silences the whole output, then fills the part that overlaps the clip. For 5 frames from -2 of a
// long clip, first is 0 and last is 3, so two silent frames come before three real ones. The
// reader is thus only ever asked for frames inside the clip.
void AudioClip::Read(std::int64_t frame, float* out, int frames) const {
  if (frames <= 0) return;
  const auto ch = static_cast<std::size_t>(channels_);
  std::fill(out, out + static_cast<std::size_t>(frames) * ch, 0.0f);
  const std::int64_t length = samples();
  const std::int64_t first = std::max<std::int64_t>(frame, 0);
  const std::int64_t last = std::min<std::int64_t>(frame + frames, length);
  if (first >= last) return;
  float* at = out + static_cast<std::size_t>(first - frame) * ch;
  const auto count = static_cast<int>(last - first);
  if (reader_) {
    reader_(first, at, count);
    return;
  }
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(first * channels_),
              static_cast<std::size_t>(count) * ch, at);
}

bool AudioClip::SetData(const std::vector<float>& interleaved, int offset) {
  if (reader_) {
    Debug::LogError("AudioClip.SetData: '" + name + "' is streamed and holds no samples");
    return false;
  }
  // The offset counts frames and the vector counts samples: frame 10 in stereo starts at 20. A
  // negative offset is raised to 0 so that the conversion cannot wrap; the next test rejects it.
  const std::size_t start = static_cast<std::size_t>(std::max(0, offset)) * channels_;
  if (offset < 0 || start + interleaved.size() > data_.size()) {
    Debug::LogError("AudioClip.SetData: " + std::to_string(interleaved.size()) +
                    " samples at frame " + std::to_string(offset) + " do not fit in '" + name +
                    "'");
    return false;
  }
  std::copy(interleaved.begin(), interleaved.end(),
            data_.begin() + static_cast<std::ptrdiff_t>(start));
  return true;
}

// Clips still held elsewhere live on, but the next Load of their path makes a new one. Failed
// paths get another try.
void AudioClip::ClearCache() {
  Cache().clear();
  Failed().clear();
}

}  // namespace Engine
