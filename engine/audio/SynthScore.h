// Music written as note data and played by a small additive synthesiser:
// instruments are sums of harmonics (plus noise and a pitch sweep for drums)
// under an attack-decay-sustain-release envelope. Any stretch of the loop can
// be rendered on its own, without state, so the music streams from the audio
// thread, seeks and loops without clicks, and costs nothing before it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

class SynthScore {
 public:
  struct Instrument {
    std::string name;
    std::vector<float> harmonics{1};  // amplitude of harmonic 1, 2, 3, ...
    float detune = 0;                 // a second, slightly sharp copy of every harmonic
    float attack = 0.005f, decay = 0.2f, sustain = 0.7f, release = 0.1f;  // seconds, level
    float gain = 0.3f;
    float pan = 0;            // -1 left .. 1 right
    float sweep = 0;          // semitones above the note at the start, falling to it...
    float sweepTime = 0.05f;  // ...with this time constant (drums)
    float noise = 0;          // noise mixed in, under the same envelope
    float bright = 0;         // 0 white noise .. 1 hiss (high-passed)
  };
  struct Note {
    double start = 0;   // seconds
    double length = 0;  // seconds until release
    float frequency = 440;
    float velocity = 1;
    int instrument = 0;
    std::uint32_t seed = 0;
  };

  // Parses a score (JSON text; `name` for messages); null with `error` set when it is unusable.
  static std::shared_ptr<SynthScore> Parse(const std::string& name, const std::string& text,
                                           std::string& error);
  // A looping, streamed stereo clip of the score at `rate`.
  static std::shared_ptr<AudioClip> MakeClip(const std::string& name,
                                             std::shared_ptr<const SynthScore> score,
                                             int rate = 44100);

  double length() const { return length_; }
  std::size_t noteCount() const { return notes_.size(); }
  // Writes the loop's frames [frame, frame + frames) at `rate` into `out` (interleaved
  // stereo, never beyond ±1); tails of notes that ring past the loop's end sound at its start.
  // Safe to call from several threads.
  void Render(std::int64_t frame, float* out, int frames, int rate) const;

 private:
  void RenderNote(const Note& n, const Instrument& ins, double t0, float* out, int frames, int rate,
                  std::int64_t frame) const;
  double Span(const Note& n) const;

  double length_ = 0;
  float gain_ = 1;
  double maxSpan_ = 0;
  std::vector<Instrument> instruments_;
  std::vector<Note> notes_;  // by start, including the tails moved to the loop's start
};

}  // namespace Engine
