// `sounds`: synthesises every sound of the sound table from a readable recipe file and writes
// the WAV files and the table the game reads (assets/soundConfig.xml).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Command.h"
#include "Manifest.h"
#include "Raster.h"
#include "platform/Xml.h"

namespace content {

namespace {

using platform::xml::attr;
using platform::xml::children;

constexpr double kTau = 6.28318530717958647692;

// The fallback covers only a missing attribute. A value that is present must be a number to its
// last character: "0.5s" stops after three characters and throws.
double num(pugi::xml_node n, const char* name, double fallback) {
    auto v = attr(n, name);
    if (!v) return fallback;
    try {
        std::size_t used = 0;
        double d = std::stod(*v, &used);
        if (used == v->size()) return d;
    } catch (const std::exception&) {}
    throw std::runtime_error(std::string("<") + n.name() + "> " + name + " '" + *v + "' is not a number");
}

// Note names like C4, F#5, Bb3 to Hz (A4 = 440).
double noteHz(const std::string& note) {
    // Semitones from the A of the same octave. Octave numbers change at C, so C to G lie below
    // that A and only B lies above it.
    static const std::map<char, int> base{{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4}, {'G', -2}, {'A', 0}, {'B', 2}};
    if (note.size() < 2 || !base.count(note[0])) throw std::runtime_error("note '" + note + "' is not a note name");
    int semis = base.at(note[0]);
    std::size_t i = 1;
    if (note[i] == '#')
        semis += 1, ++i;
    else if (note[i] == 'b')
        semis -= 1, ++i;
    const int octave = std::stoi(note.substr(i));
    // Twelve semitones double the frequency. Bb3 is 2 - 1 - 12 = -11 semitones, about 233.1 Hz;
    // F#5 is -4 + 1 + 12 = 9, about 740 Hz.
    return 440.0 * std::pow(2.0, (semis + 12 * (octave - 4)) / 12.0);
}

// Phase counts whole cycles, not radians, and only its fraction matters. Noise ignores it and
// draws from rng instead, so a pitch sweep doesn't change noise.
double wave(const std::string& kind, double phase, std::mt19937& rng) {
    const double x = phase - std::floor(phase);
    if (kind == "sine") return std::sin(kTau * x);
    if (kind == "square") return x < 0.5 ? 0.6 : -0.6;
    if (kind == "triangle") return 4 * std::fabs(x - 0.5) - 1;
    if (kind == "saw") return (2 * x - 1) * 0.7;
    if (kind == "noise") return std::uniform_real_distribution<double>(-1, 1)(rng);
    throw std::runtime_error("unknown wave '" + kind + "'");
}

// Attack, then an exponential-ish decay to 0 at the end of the note.
double envelope(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    double left = length - t;
    // Ramps from 1 to 0 over the last release seconds and is squared below, so the tail drops fast
    // and then eases out. With length 0.2 and release 0.16, at t = 0.12 the ramp is 0.5 and the
    // gain 0.25. A release longer than the note starts it below full level.
    double r = release > 0 ? std::min(1.0, left / release) : 1.0;
    return a * r * r;
}

// Sums the voices of one sound into a mono buffer. Samples may pass 1.0 while mixing, because
// wav() scales the finished sum. The generator has a fixed seed and runSounds makes a new Mixer
// per sound, so a sound's noise doesn't depend on the other sounds, only on the order of its own
// noise voices.
struct Mixer {
    int rate;
    std::vector<double> buf;
    std::mt19937 rng{12345};

    // Only ever grows the buffer, filling with silence, so voices may be added in any time order
    // without losing earlier ones. A partial last sample is rounded up to a whole one.
    void ensure(double seconds) {
        std::size_t n = std::size_t(std::ceil(seconds * rate));
        if (buf.size() < n) buf.resize(n, 0.0);
    }
    // One voice: a wave sweeping from f0 to f1 (Hz), with vibrato, optionally low-passed.
    void voice(const std::string& kind, double at, double length, double f0, double f1, double volume, double attack,
               double release, double vibrato, double cutoff) {
        ensure(at + length);
        double phase = 0, low = 0;
        // Smoothing factor of a one-pole low-pass filter. At 22050 Hz a cutoff of 4000 gives about
        // 0.68; with no cutoff it is 1, so low equals the raw sample and the filter does nothing.
        const double alpha = cutoff > 0 ? 1 - std::exp(-kTau * cutoff / rate) : 1;
        const std::size_t start = std::size_t(at * rate), count = std::size_t(length * rate);
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate, u = length > 0 ? t / length : 0;
            // The sweep is geometric, so equal times cover equal musical intervals: 140 to 45 Hz
            // passes about 79 Hz halfway, not 92.5. Both ends must be above zero for the ratio to
            // work. Vibrato is a fraction of the pitch, swinging six times a second.
            const double f = f0 * std::pow(f1 / f0, u) * (1 + vibrato * std::sin(kTau * 6 * t));
            // Phase is accumulated sample by sample rather than computed as f * t, which would
            // give a wrong pitch while f changes.
            phase += f / rate;
            double s = wave(kind, phase, rng);
            low += alpha * (s - low);
            buf[start + i] += low * volume * envelope(t, length, attack, release);
        }
    }
};

// Turns one child element of a <sound> into voices in the mixer. The element name picks the kind
// of layer, and times in the element count from offset. An unknown element name throws instead of
// being skipped.
void layer(Mixer& m, pugi::xml_node n, double offset) {
    const std::string name = n.name();
    const double at = offset + num(n, "at", 0);
    const double volume = num(n, "volume", 0.5);
    if (name == "tone" || name == "noise") {
        const double len = num(n, "length", 0.2);
        // Without "to" the pitch stays at "from".
        const double f0 = num(n, "from", 440), f1 = num(n, "to", f0);
        m.voice(name == "noise" ? "noise" : attr(n, "wave", "sine"), at, len, f0, f1, volume, num(n, "attack", 0.005),
                num(n, "release", len * 0.8), num(n, "vibrato", 0), num(n, "cutoff", 0));
    } else if (name == "notes") {
        // A melody: notes and rests ("-"), one per step; "C4+E4" plays a chord; repeat times.
        std::istringstream in(attr(n, "play", ""));
        std::vector<std::string> steps;
        for (std::string w; in >> w;) steps.push_back(w);
        // By default a note fills 90% of its step, leaving a short gap before the next one.
        const double step = num(n, "step", 0.25), len = num(n, "length", step * 0.9);
        const int repeat = int(num(n, "repeat", 1));
        const std::string kind = attr(n, "wave", "triangle");
        for (int r = 0; r < repeat; ++r)
            for (std::size_t i = 0; i < steps.size(); ++i) {
                // A rest makes no voice, but its index still counts, so later notes keep their
                // place in time.
                if (steps[i] == "-") continue;
                std::string chord = steps[i];
                // Walks the chord from one '+' to the next. For "C4+E4" p is 0, then 3, then npos,
                // which ends the loop. An empty part, as in "C4+", reaches noteHz and throws.
                for (std::size_t p = 0; p != std::string::npos;) {
                    std::size_t q = chord.find('+', p);
                    std::string note = chord.substr(p, q == std::string::npos ? std::string::npos : q - p);
                    const double hz = noteHz(note);
                    // Chord notes start together, each at full volume. Start time counts all steps
                    // so far: with four steps of 0.25 s, index 2 of the second round begins 1.5 s
                    // after "at". A bend of 2 makes each note end an octave higher.
                    m.voice(kind, at + (double(r) * steps.size() + i) * step, len, hz, hz * num(n, "bend", 1), volume,
                            num(n, "attack", 0.01), num(n, "release", len * 0.7), num(n, "vibrato", 0),
                            num(n, "cutoff", 0));
                    p = q == std::string::npos ? q : q + 1;
                }
            }
    } else if (name == "drums") {
        // k kick, s snare, h hat, t tom, "-" rest.
        const std::string pattern = attr(n, "play", "");
        const double step = num(n, "step", 0.125);
        const int repeat = int(num(n, "repeat", 1));
        for (int r = 0; r < repeat; ++r)
            for (std::size_t i = 0; i < pattern.size(); ++i) {
                const double t = at + (double(r) * pattern.size() + i) * step;
                switch (pattern[i]) {
                case 'k': m.voice("sine", t, 0.18, 140, 45, volume, 0.002, 0.16, 0, 0); break;
                // Noise has no pitch; 1 to 1 just keeps the f1 / f0 ratio in voice() valid. Snare
                // and hat differ in length, level and cutoff.
                case 's': m.voice("noise", t, 0.12, 1, 1, volume * 0.6, 0.002, 0.1, 0, 4000); break;
                case 'h': m.voice("noise", t, 0.04, 1, 1, volume * 0.3, 0.001, 0.035, 0, 9000); break;
                case 't': m.voice("sine", t, 0.2, 220, 120, volume * 0.8, 0.002, 0.18, 0, 0); break;
                case '-':
                case ' ': break;
                default: throw std::runtime_error(std::string("drum '") + pattern[i] + "' is not k, s, h, t or -");
                }
            }
    } else {
        throw std::runtime_error("unknown layer <" + name + ">");
    }
}

// Packs the mix as a 16-bit mono PCM WAV file held in memory.
std::string wav(const std::vector<double>& buf, int rate) {
    double peak = 0;
    for (double s : buf) peak = std::max(peak, std::fabs(s));
    // Only turns loud mixes down: a peak of 1.9 gives a gain of 0.5, while a peak of 0.95 or less
    // keeps the level the recipe asked for.
    const double gain = peak > 0.95 ? 0.95 / peak : 1.0;
    std::string out;
    // WAV numbers are little-endian, so bytes go out lowest first whatever the host's byte order.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](std::uint16_t v) {
        out += char(v & 0xff);
        out += char(v >> 8);
    };
    const std::uint32_t bytes = std::uint32_t(buf.size() * 2);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    put32(36 + bytes);
    out += "WAVE";
    out += "fmt ";
    put32(16);
    // Format 1 is PCM, followed by one channel. At two bytes per sample, the byte rate below is
    // twice the sample rate and the block size is 2.
    put16(1);
    put16(1);
    put32(std::uint32_t(rate));
    put32(std::uint32_t(rate) * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(bytes);
    for (double s : buf) put16(std::uint16_t(std::int16_t(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767))));
    return out;
}

} // namespace

int runSounds(const CommandContext& ctx) {
    if (ctx.args.size() != 1) {
        std::fputs("usage: pondaro-content sounds RECIPES.xml (below --content)\n", stderr);
        return 2;
    }
    const std::string path = ctx.contentDir + "/" + ctx.args[0];
    std::string why;
    auto doc = platform::XmlDocument::parse(readText(path), path, &why);
    if (!doc) throw std::runtime_error(why);
    auto root = doc->root();
    const int rate = int(num(root, "rate", 22050));
    const std::string dir = attr(root, "dir", "assets/sfx");

    // Files first (a file may serve several ids), then the table in recipe order.
    std::map<std::string, std::string> made; // file -> the id that defined it
    // Built in memory and written last, so a failed check leaves the previous table in place,
    // though WAV files finished before the failure stay on disk.
    pugi::xml_document table;
    auto config = table.append_child("config");
    std::set<std::string> ids;
    for (auto s : children(root, "sound")) {
        const std::string id = attr(s, "id", ""), file = attr(s, "file", "");
        if (id.empty() || file.empty()) throw std::runtime_error(path + ": a <sound> needs an id and a file");
        if (!ids.insert(id).second) throw std::runtime_error(path + ": sound id '" + id + "' is given twice");
        // A <sound> with children makes its file; one without only points its id at a file another
        // sound makes.
        const bool defines = s.first_child() != nullptr;
        if (defines) {
            if (made.count(file)) throw std::runtime_error(path + ": file " + file + " is made by two sounds");
            Mixer m{rate, {}};
            try {
                for (auto l : s.children()) layer(m, l, 0);
                // A length attribute fixes the duration exactly: shorter mixes are padded with
                // silence, longer ones cut without a fade. At 22050 Hz, 0.5 gives 11025 samples.
                if (auto len = attr(s, "length"))
                    m.ensure(num(s, "length", 0)), m.buf.resize(std::size_t(num(s, "length", 0) * rate));
            } catch (const std::exception& e) {
                throw std::runtime_error(path + ": sound " + id + ": " + e.what());
            }
            writeOutput(outputPath(ctx, dir + "/" + file), wav(m.buf, rate));
            made[file] = id;
        }
        auto item = config.append_child("item");
        item.append_attribute("id") = id.c_str();
        item.append_attribute("source") = attr(s, "source", id).c_str();
        item.append_attribute("sourcePath") = (dir + "/" + file).c_str();
    }
    // Checked only after every sound has been read, so an id may point at a file made further down
    // the recipe.
    for (auto item : config.children("item")) {
        std::string file = item.attribute("sourcePath").value();
        // Takes off the "dir/" prefix added above, because made is keyed by the bare file name.
        file = file.substr(dir.size() + 1);
        if (!made.count(file))
            throw std::runtime_error(path + ": sound " + std::string(item.attribute("id").value()) + " uses " + file +
                                     ", which no sound makes");
    }
    const std::string required = attr(root, "required", "");
    if (!required.empty()) {
        std::string missing;
        // Gathers every missing name before throwing, so one run reports them all.
        for (const auto& id : readNameList(ctx.contentDir + "/" + required))
            if (!ids.count(id)) missing += (missing.empty() ? "" : ", ") + id;
        if (!missing.empty())
            throw std::runtime_error(path + " lacks sounds the game plays (" + required + "): " + missing);
    }
    writeOutput(outputPath(ctx, attr(root, "table", "assets/soundConfig.xml")), platform::xml::toText(table));
    std::printf("sounds: %zu ids, %zu files\n", ids.size(), made.size());
    return 0;
}

} // namespace content
