/*
 * Turns JSON score text into timed notes and renders any window of the loop as interleaved stereo
 * samples. Parse validates the input, converts beats to seconds, copies ringing tails to the
 * loop's start and sorts the notes; Render relies on that order, on maxSpan_ and on valid
 * instrument indices. MakeClip wraps Render in a stream callback that shares ownership of the
 * score. Phase, envelope and noise are all derived from the frame number, so blocks may be
 * rendered in any order.
 */
#include "engine/audio/SynthScore.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"

namespace Engine {

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Past this many release time constants a note is inaudible and is cut.
constexpr double kReleaseSpan = 5;
constexpr std::size_t kMaxNotes = 20000;
// Notes sounding at once beyond this are dropped, which bounds the audio thread's work per
// block whatever the score asks for.
constexpr int kPolyphony = 64;
constexpr double kMaxLength = 600;  // seconds

// Mixes the bits of `x` into noise. Equal input gives equal output, which lets a block be rendered
// again with the same noise; 0 gives -1.
float Hash01(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x) / 2147483648.0f - 1.0f;  // -1 .. 1
}

// Envelope level `t` seconds into a note held for `length` seconds.
float Envelope(const SynthScore::Instrument& ins, double t, double length) {
  // Level before release: a linear attack, then an exponential fall to sustain. With decay 0.2 and
  // sustain 0.7, the level 0.2 s after the attack is 0.7 + 0.3 × 0.368 = 0.81.
  auto held = [&](double at) {
    if (at < ins.attack) return ins.attack > 0 ? static_cast<float>(at / ins.attack) : 1.0f;
    const double d = at - ins.attack;
    const double fall = ins.decay > 0 ? std::exp(-d / ins.decay) : 0.0;
    return static_cast<float>(ins.sustain + (1 - ins.sustain) * fall);
  };
  if (t < length) return held(t);
  // The floor avoids a division by zero when release is 0. After five time constants the
  // exponential still stands at about 0.7 %, so the linear fade takes it to exactly zero and the
  // cut makes no click.
  const double r = std::max(1e-4, static_cast<double>(ins.release));
  const double x = t - length;
  const double fade = std::max(0.0, 1 - x / (r * kReleaseSpan));
  return static_cast<float>(held(length) * std::exp(-x / r) * fade);
}

// Soft knee above 0.8: loud passages round off instead of clipping.
float Limit(float x) {
  const float a = std::fabs(x);
  if (a <= 0.8f) return x;
  // The curve leaves the knee with slope 1, so it joins the straight part without a kink. An input
  // of 1.0 becomes 0.8 + 0.2 × tanh(1) = 0.952.
  const float y = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
  return x < 0 ? -y : y;
}

bool Number(const nlohmann::json& j, const char* key, float& out, float lo, float hi,
            const std::string& where, std::string& error) {
  // A missing key succeeds and leaves `out` alone, so the caller's initial value is the default.
  if (!j.contains(key)) return true;
  const auto& v = j[key];
  if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
    error = where + ": \"" + key + "\" must be a number from " + std::to_string(lo) + " to " +
            std::to_string(hi);
    return false;
  }
  out = v.get<float>();
  return true;
}
}  // namespace

std::shared_ptr<SynthScore> SynthScore::Parse(const std::string& name, const std::string& text,
                                              std::string& error) {
  (void)name;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    error = e.what();
    return nullptr;
  }
  if (!j.is_object()) {
    error = "a score is a JSON object";
    return nullptr;
  }
  auto score = std::make_shared<SynthScore>();
  float bpm = 0, beats = 0, gain = 1;
  // Checked apart because Number accepts a missing key; bpm would then stay 0 and the beat length
  // below would divide by it.
  if (!j.contains("bpm") || !j.contains("beats")) {
    error = "a score needs \"bpm\" and \"beats\"";
    return nullptr;
  }
  if (!Number(j, "bpm", bpm, 20, 400, "score", error) ||
      !Number(j, "beats", beats, 1, 4096, "score", error) ||
      !Number(j, "gain", gain, 0, 4, "score", error))
    return nullptr;
  // At 120 bpm a beat lasts 0.5 s, so 64 beats make a loop of 32 s.
  const double beat = 60.0 / bpm;
  score->length_ = beats * beat;
  score->gain_ = gain;
  // The ranges above don't bound the length by themselves: 4096 beats at 20 bpm would be 12288 s.
  if (score->length_ > kMaxLength) {
    error = "the loop is longer than " + std::to_string(static_cast<int>(kMaxLength)) + " s";
    return nullptr;
  }
  // value() returns a copy, which the const reference keeps alive to the end of the function.
  const auto& instruments = j.value("instruments", nlohmann::json::array());
  if (!instruments.is_array() || instruments.empty()) {
    error = "a score needs a non-empty \"instruments\" list";
    return nullptr;
  }
  for (std::size_t i = 0; i < instruments.size(); ++i) {
    const auto& o = instruments[i];
    const std::string where = "instrument " + std::to_string(i);
    if (!o.is_object()) {
      error = where + " is not an object";
      return nullptr;
    }
    Instrument ins;
    if (o.contains("name") && o["name"].is_string()) ins.name = o["name"].get<std::string>();
    if (o.contains("harmonics")) {
      const auto& h = o["harmonics"];
      // The limit of 32 is tied to RenderNote's phasor array: 32 harmonics in two copies fill its
      // 64 places, so the two must change together. An empty list passes and leaves only the
      // noise.
      if (!h.is_array() || h.size() > 32 ||
          !std::all_of(h.begin(), h.end(), [](const nlohmann::json& x) { return x.is_number(); })) {
        error = where + ": \"harmonics\" must be a list of at most 32 numbers";
        return nullptr;
      }
      ins.harmonics.clear();
      for (const auto& x : h) ins.harmonics.push_back(x.get<float>());
    }
    // sweepTime may not reach 0 because RenderNote divides by it.
    if (!Number(o, "detune", ins.detune, 0, 0.1f, where, error) ||
        !Number(o, "attack", ins.attack, 0, 10, where, error) ||
        !Number(o, "decay", ins.decay, 0, 10, where, error) ||
        !Number(o, "sustain", ins.sustain, 0, 1, where, error) ||
        !Number(o, "release", ins.release, 0, 10, where, error) ||
        !Number(o, "gain", ins.gain, 0, 4, where, error) ||
        !Number(o, "pan", ins.pan, -1, 1, where, error) ||
        !Number(o, "sweep", ins.sweep, -48, 48, where, error) ||
        !Number(o, "sweepTime", ins.sweepTime, 0.001f, 10, where, error) ||
        !Number(o, "noise", ins.noise, 0, 4, where, error) ||
        !Number(o, "bright", ins.bright, 0, 1, where, error))
      return nullptr;
    score->instruments_.push_back(std::move(ins));
  }
  const auto& notes = j.value("notes", nlohmann::json::array());
  if (!notes.is_array() || notes.size() > kMaxNotes) {
    error = "\"notes\" must be a list of at most " + std::to_string(kMaxNotes) + " notes";
    return nullptr;
  }
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const auto& n = notes[i];
    const std::string where = "note " + std::to_string(i);
    if (!n.is_array() || n.size() != 5 ||
        !std::all_of(n.begin(), n.end(), [](const nlohmann::json& x) { return x.is_number(); })) {
      error = where + " is not [beat, beats, pitch, velocity, instrument]";
      return nullptr;
    }
    const double at = n[0].get<double>(), len = n[1].get<double>();
    const double pitch = n[2].get<double>(), vel = n[3].get<double>();
    const double ins = n[4].get<double>();
    // Fractional beats and pitches are allowed, but the instrument must be a whole number, since
    // it becomes an index that Span and Render use unchecked.
    if (!(at >= 0 && at < beats) || !(len > 0 && len <= beats) || !(pitch >= 0 && pitch <= 127) ||
        !(vel >= 0 && vel <= 1) || !(ins >= 0 && ins < static_cast<double>(instruments.size())) ||
        ins != std::floor(ins)) {
      error = where +
              " is out of range (beat within the loop, positive length, pitch 0-127, "
              "velocity 0-1, a listed instrument)";
      return nullptr;
    }
    Note note;
    note.start = at * beat;
    note.length = len * beat;
    // Pitch 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz and 60 about 261.6 Hz.
    note.frequency = static_cast<float>(440.0 * std::pow(2.0, (pitch - 69) / 12));
    note.velocity = static_cast<float>(vel);
    note.instrument = static_cast<int>(ins);
    // The odd multiplier gives each note index its own seed, so notes struck together don't share
    // the same noise.
    note.seed = static_cast<std::uint32_t>(i) * 2654435761U;
    score->notes_.push_back(note);
  }
  // A tail that rings past the loop's end also sounds at its start.
  const std::size_t count = score->notes_.size();
  // `count` is fixed beforehand so that appended copies aren't visited, and the note is copied
  // because push_back may move the vector. In an 8 s loop, a note at 7.5 s spanning 1 s gets a
  // copy at -0.5 s, which sounds until 0.5 s.
  for (std::size_t i = 0; i < count; ++i) {
    Note n = score->notes_[i];
    if (n.start + score->Span(n) > score->length_) {
      n.start -= score->length_;
      score->notes_.push_back(n);
    }
  }
  // Render's binary search needs this order, and the copies with negative starts were appended at
  // the end.
  std::sort(score->notes_.begin(), score->notes_.end(),
            [](const Note& a, const Note& b) { return a.start < b.start; });
  for (const Note& n : score->notes_) score->maxSpan_ = std::max(score->maxSpan_, score->Span(n));
  return score;
}

// Time from a note's start until its release tail is cut: 0.5 s held with a release of 0.1 s spans
// 1 s.
double SynthScore::Span(const Note& n) const {
  return n.length + instruments_[static_cast<std::size_t>(n.instrument)].release * kReleaseSpan;
}

std::shared_ptr<AudioClip> SynthScore::MakeClip(const std::string& name,
                                                std::shared_ptr<const SynthScore> score, int rate) {
  if (!score || rate <= 0) return nullptr;
  // The clip length is rounded to whole frames: 32 s at 44100 Hz is 1411200.
  const auto frames = static_cast<int>(std::llround(score->length() * rate));
  return AudioClip::CreateStream(
      name, frames, 2, rate,
      [score, rate](std::int64_t frame, float* out, int n) { score->Render(frame, out, n, rate); });
}

void SynthScore::Render(std::int64_t frame, float* out, int frames, int rate) const {
  if (frames <= 0) return;
  // Notes are added into the buffer, so it must start silent.
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  if (rate <= 0) return;
  const double t0 = static_cast<double>(frame) / rate;
  const double t1 = static_cast<double>(frame + frames) / rate;
  // No note that starts earlier than t0 - maxSpan_ can still sound. With t0 at 10 s and a longest
  // span of 3 s, the scan begins at the first note from 7 s on.
  auto it = std::lower_bound(notes_.begin(), notes_.end(), t0 - maxSpan_,
                             [](const Note& n, double t) { return n.start < t; });
  int sounding = 0;
  for (; it != notes_.end() && it->start < t1 && sounding < kPolyphony; ++it) {
    // Notes that have already ended don't use up a polyphony place; the 64 places go to the
    // earliest starts.
    if (it->start + Span(*it) <= t0) continue;
    ++sounding;
    RenderNote(*it, instruments_[static_cast<std::size_t>(it->instrument)], t0, out, frames, rate,
               frame);
  }
  // The limiter works on the sum, as notes that are quiet alone can exceed ±1 together.
  for (int i = 0; i < frames * 2; ++i) out[i] = Limit(out[i] * gain_);
}

void SynthScore::RenderNote(const Note& n, const Instrument& ins, double t0, float* out, int frames,
                            int rate, std::int64_t frame) const {
  const double span = Span(n);
  const double nyquist = rate * 0.5;
  // Equal-power pan.
  const double angle = (ins.pan + 1) * 0.25 * 3.141592653589793;
  // Pan 0 gives 45° and a factor of 0.707 on both sides; pan -1 gives 1 on the left and 0 on the
  // right. The squares add up to 1 throughout.
  const auto left = static_cast<float>(std::cos(angle) * n.velocity * ins.gain);
  const auto right = static_cast<float>(std::sin(angle) * n.velocity * ins.gain);
  const double dt = 1.0 / rate;
  // Rounding up picks the first frame not before the note: a start 0.0001 s into the block at
  // 44100 Hz is 4.41 frames, so `begin` is 5.
  const int begin = std::max(0, static_cast<int>(std::ceil((n.start - t0) * rate)));
  const int end = std::min(frames, static_cast<int>(std::ceil((n.start + span - t0) * rate)));
  if (begin >= end) return;

  // Tone: each harmonic (and its detuned twin) turns a phasor by a fixed step per frame, so
  // the block costs a few multiplications per harmonic and frame; swept notes (drums) have
  // no fixed frequency and take their phase in closed form.
  struct Phasor {
    double c, s, dc, ds;
    float amp;
  };
  Phasor phasors[64];
  int count = 0;
  const double tb = t0 + begin * dt - n.start;  // note time at the first frame rendered
  if (ins.sweep == 0) {
    const int copies = ins.detune > 0 ? 2 : 1;
    for (std::size_t h = 0; h < ins.harmonics.size(); ++h) {
      for (int c = 0; c < copies; ++c) {
        const double f = n.frequency * static_cast<double>(h + 1) * (c ? 1 + ins.detune : 1.0);
        // A harmonic at or above half the sample rate would alias to a wrong pitch. At 44100 Hz, a
        // 1000 Hz note keeps harmonics up to 22.
        if (f >= nyquist || ins.harmonics[h] == 0) continue;
        // Taken from the note's time, so each block joins the previous one in phase and rounding
        // errors in the rotation last no longer than a block. The offset of 1.3 keeps the twin
        // from starting in step with its original.
        const double phase = kTwoPi * f * tb + (c ? 1.3 : 0.0);
        const double step = kTwoPi * f * dt;
        phasors[count++] = Phasor{std::cos(phase), std::sin(phase), std::cos(step), std::sin(step),
                                  ins.harmonics[h] / static_cast<float>(copies)};
      }
    }
  }
  const double f0 = n.frequency * std::pow(2.0, ins.sweep / 12.0);
  const double tau = ins.sweepTime;
  // The noise of the frame before the first one is recomputed, so the hiss continues across block
  // borders. At -1 the unsigned conversion wraps, which is well defined.
  float previousNoise = Hash01(n.seed + static_cast<std::uint32_t>(frame + begin - 1));
  for (int i = begin; i < end; ++i) {
    const double t = tb + (i - begin) * dt;
    const float env = Envelope(ins, t, n.length);
    float v = 0;
    if (ins.sweep != 0) {
      // Integral of a frequency that moves from f0 to the note's own. For 100 Hz and a sweep of 12
      // it starts at 200 Hz and is at 137 Hz after one sweepTime.
      const double phase =
          kTwoPi * (n.frequency * t + (f0 - n.frequency) * tau * (1 - std::exp(-t / tau)));
      for (std::size_t h = 0; h < ins.harmonics.size() && h < 8; ++h)
        v += ins.harmonics[h] * static_cast<float>(std::sin(phase * static_cast<double>(h + 1)));
    } else {
      for (int k = 0; k < count; ++k) {
        Phasor& p = phasors[k];
        v += p.amp * static_cast<float>(p.s);
        // Rotates by the angle-sum formulas; the new cosine waits in `c` because the sine still
        // needs the old one.
        const double c = p.c * p.dc - p.s * p.ds;
        p.s = p.s * p.dc + p.c * p.ds;
        p.c = c;
      }
    }
    if (ins.noise > 0) {
      const float white = Hash01(n.seed + static_cast<std::uint32_t>(frame + i));
      // The difference of neighbouring samples cancels slow changes, and halving keeps it within
      // ±1.
      const float hiss = (white - previousNoise) * 0.5f;
      previousNoise = white;
      v += ins.noise * (white * (1 - ins.bright) + hiss * ins.bright);
    }
    v *= env;
    out[i * 2] += v * left;
    out[i * 2 + 1] += v * right;
  }
}

}  // namespace Engine
