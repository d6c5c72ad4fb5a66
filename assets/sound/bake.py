#!/usr/bin/env python3
"""Bakes one sound of the game into an Ogg Vorbis file.

    bake.py music SCORE OUT.ogg        a looping music track from a text score (see score.py)
    bake.py effect RECIPE OUT.ogg      a short effect from a recipe of layers (see README.md)
    bake.py voice OUT.ogg --text PINYIN [--variant m3] [--pitch 50] [--speed 160] [--gap 0]
                                       a spoken call or phrase in one voice set

The tools are found on PATH (fluidsynth, sox, espeak-ng) unless given with --fluidsynth, --sox,
--espeak; the General MIDI sound font is given with --soundfont. The output is written under a
temporary name and renamed, so a failed bake never leaves a half-written file behind. Any
failure prints one line naming the input and exits with status 1.
"""

from __future__ import annotations

import argparse
import array
import os
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # the source folder stays free of build products
sys.path.insert(0, str(Path(__file__).resolve().parent))
import score as scores  # noqa: E402

RATE = 48000
MUSIC_PEAK_DB = -8.0  # music sits under the effects and calls
MUSIC_SEAM_SECONDS = 0.2
EFFECT_PEAK_DB = -3.0
VOICE_PEAK_DB = -3.0
SILENCE_DB = "-60d"  # below this the tail of a sound counts as silence and is trimmed


class BakeError(Exception):
    pass


class Tools:
    def __init__(self, args: argparse.Namespace) -> None:
        self.sox = args.sox
        self.fluidsynth = args.fluidsynth
        self.espeak = args.espeak
        self.soundfont = args.soundfont

    def run(self, *command: str | Path) -> None:
        result = subprocess.run([str(c) for c in command], capture_output=True, text=True)
        if result.returncode != 0:
            detail = (result.stderr or result.stdout).strip().splitlines()
            raise BakeError(f"{Path(str(command[0])).name} failed: {detail[-1] if detail else result.returncode}")

    def render_midi(self, midi: bytes, work: Path, name: str) -> Path:
        """Renders a MIDI file through the sound font to a float WAV file (no chorus, whose
        drifting phase would make two renderings of the same bar differ)."""
        if not self.soundfont:
            raise BakeError("no --soundfont given")
        midi_path = work / f"{name}.mid"
        wav_path = work / f"{name}.wav"
        midi_path.write_bytes(midi)
        self.run(self.fluidsynth, "-n", "-i", "-q", "-C", "0", "-R", "1", "-g", "0.5",
                 "-o", "synth.reverb.room-size=0.55", "-o", "synth.reverb.level=0.6",
                 "-r", str(RATE), "-O", "float", "-T", "wav", "-F", wav_path, self.soundfont, midi_path)
        return wav_path


def _finish(tools: Tools, source: Path, out: Path, effects: list[str], final: list[str], quality: int) -> None:
    """Runs source through the effects, then the final effects (which need to know the length,
    such as a fade to the end) while encoding into out by way of a temporary file."""
    shaped = source.with_name(source.stem + "-shaped.wav")
    tools.run(tools.sox, "-R", source, "-e", "floating-point", "-b", "32", shaped, *effects)
    out.parent.mkdir(parents=True, exist_ok=True)
    part = out.with_name(out.name + ".part")
    try:
        tools.run(tools.sox, "-R", shaped, "-t", "ogg", "-C", str(quality), part, *final)
        os.replace(part, out)
    finally:
        part.unlink(missing_ok=True)


def _trim_tail() -> list[str]:
    # sox trims silence only at the start, so the sound is turned round for its end.
    return ["reverse", "silence", "1", "0.005", SILENCE_DB, "reverse"]


def _edges(fade_in: float = 0.002, fade_out: float = 0.01) -> list[str]:
    # A few milliseconds of fade at each end, so no sound starts or stops with a click.
    return ["fade", "h", f"{fade_in}", "-0", f"{fade_out}"]


def _read_frames(tools: Tools, wav: Path, start: int, count: int) -> array.array:
    raw = subprocess.run([tools.sox, str(wav), "-t", "f32", "-", "trim", f"{start}s", f"{count}s"],
                         capture_output=True, check=True).stdout
    frames = array.array("f")
    frames.frombytes(raw)
    return frames


def bake_music(tools: Tools, source: Path, out: Path, work: Path) -> None:
    """The loop is the second of three back-to-back renderings, so that it begins with the reverb
    and release of its own last bars, as it sounds when it wraps round. The synthesiser does not
    time notes to the sample alike in every repetition, so the loop's first moment is also
    crossfaded from the start of the third rendering: the sample after the loop's last is then
    exactly the one the synthesiser played next, and the seam cannot click."""
    score = scores.parse(source.read_text(encoding="utf-8"), source.name)
    if score.loop_bars is None:
        raise BakeError(f"{source.name}: music needs a 'loop' line")
    loop_seconds = score.seconds(score.length_ticks)
    loop = round(loop_seconds * RATE)
    if abs(loop - loop_seconds * RATE) > 1e-6:
        raise BakeError(f"{source.name}: the loop is not a whole number of samples at {RATE} Hz; choose another tempo")
    fade = round(MUSIC_SEAM_SECONDS * RATE)
    end = 2 * score.length_ticks + scores.TICKS_PER_QUARTER * 2
    wav = tools.render_midi(scores.to_midi(score, repeats=3, end_tick=end), work, "music")
    body = _read_frames(tools, wav, loop, loop)
    after = _read_frames(tools, wav, 2 * loop, fade)
    if len(body) != 2 * loop or len(after) != 2 * fade:
        raise BakeError(f"{source.name}: the rendering came out too short")
    for frame in range(fade):
        w = frame / fade
        for c in (0, 1):
            i = 2 * frame + c
            body[i] = body[i] * w + after[i] * (1.0 - w)
    raw = work / "loop.f32"
    raw.write_bytes(body.tobytes())
    source_args = ["-t", "f32", "-r", str(RATE), "-c", "2", raw]
    shaped = work / "loop.wav"
    tools.run(tools.sox, *source_args, "-e", "floating-point", "-b", "32", shaped)
    _finish(tools, shaped, out, [], ["norm", f"{MUSIC_PEAK_DB}"], quality=5)


def _effect_layer(tools: Tools, line: str, index: int, work: Path, where: str) -> Path:
    wav = work / f"layer{index}.wav"
    kind, _, rest = line.partition(" ")
    if kind == "synth":
        tools.run(tools.sox, "-R", "-n", "-r", str(RATE), "-c", "1", "-e", "floating-point", "-b", "32",
                  wav, "synth", *shlex.split(rest))
    elif kind == "notes":
        head, sep, notes = rest.partition(":")
        if not sep:
            raise BakeError(f"{where}: write 'notes OPTIONS: NOTES'")
        words = head.split()
        tempo = 120.0
        if "tempo" in words:
            i = words.index("tempo")
            tempo = float(words[i + 1])
            del words[i:i + 2]
        line = scores.line_score(tempo, words, notes, where)
        rendered = tools.render_midi(scores.to_midi(line, tail_ticks=scores.TICKS_PER_QUARTER * 4), work,
                                     f"notes{index}")
        tools.run(tools.sox, "-R", rendered, "-c", "1", "-e", "floating-point", "-b", "32", wav, *_trim_tail())
    else:
        raise BakeError(f"{where}: a layer is 'synth ...' or 'notes ...', not '{kind}'")
    return wav


def bake_effect(tools: Tools, source: Path, out: Path, work: Path) -> None:
    layers: list[Path] = []
    post: list[str] = []
    peak = EFFECT_PEAK_DB
    for number, raw in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
        line = scores.COMMENT.sub("", raw).strip()
        where = f"{source.name}:{number}"
        if not line:
            continue
        head, _, rest = line.partition(" ")
        if head == "layer":
            times = [0.0]
            if rest.startswith("at "):
                _, when, rest = rest.split(" ", 2)
                times = [float(t) for t in when.split(",")]
            wav = _effect_layer(tools, rest, len(layers), work, where)
            for t in times:
                placed = work / f"placed{len(layers)}.wav"
                tools.run(tools.sox, wav, placed, "pad", f"{t}", "0")
                layers.append(placed)
        elif head == "post":
            post += shlex.split(rest)
        elif head == "peak":
            peak = float(rest)
        else:
            raise BakeError(f"{where}: cannot read '{line}'")
    if not layers:
        raise BakeError(f"{source.name}: no layer")
    mix = work / "mix.wav"
    if len(layers) == 1:
        mix = layers[0]
    else:
        # Each input keeps its own level (-v 1) rather than being scaled down by their count; the
        # float format has the headroom and the peak is set at the end.
        inputs = [a for layer in layers for a in ("-v", "1", str(layer))]
        tools.run(tools.sox, "-m", *inputs, "-e", "floating-point", "-b", "32", mix)
    _finish(tools, mix, out, post + _trim_tail(), _edges() + ["norm", f"{peak}"], quality=4)


def bake_voice(tools: Tools, out: Path, work: Path, text: str, variant: str, pitch: int, speed: int,
               gap: int) -> None:
    raw = work / "voice.wav"
    voice = "cmn-latn-pinyin" + (f"+{variant}" if variant else "")
    tools.run(tools.espeak, "-v", voice, "-p", str(pitch), "-s", str(speed), "-g", str(gap), "-w", raw, text)
    effects = ["rate", str(RATE), "highpass", "80", "silence", "1", "0.005", "-45d", *_trim_tail(),
               "pad", "0", "0.3", "reverb", "18", "60", "35", "0", "0", "-6", *_trim_tail()]
    _finish(tools, raw, out, effects, _edges(0.003, 0.02) + ["norm", f"{VOICE_PEAK_DB}"], quality=3)


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["music", "effect", "voice"])
    parser.add_argument("paths", nargs="+", help="SOURCE OUT for music and effects, OUT for voices")
    parser.add_argument("--sox", default="sox")
    parser.add_argument("--fluidsynth", default="fluidsynth")
    parser.add_argument("--espeak", default="espeak-ng")
    parser.add_argument("--soundfont")
    parser.add_argument("--text")
    parser.add_argument("--variant", default="")
    parser.add_argument("--pitch", type=int, default=50)
    parser.add_argument("--speed", type=int, default=160)
    parser.add_argument("--gap", type=int, default=0)
    args = parser.parse_args(argv)
    tools = Tools(args)
    try:
        with tempfile.TemporaryDirectory(prefix="bake-sound-") as temp:
            work = Path(temp)
            if args.kind == "voice":
                if len(args.paths) != 1 or not args.text:
                    raise BakeError("a voice takes OUT and --text")
                bake_voice(tools, Path(args.paths[0]), work, args.text, args.variant, args.pitch, args.speed,
                           args.gap)
            else:
                if len(args.paths) != 2:
                    raise BakeError(f"{args.kind} takes SOURCE and OUT")
                source, out = Path(args.paths[0]), Path(args.paths[1])
                (bake_music if args.kind == "music" else bake_effect)(tools, source, out, work)
    except (BakeError, scores.ScoreError, OSError) as error:
        print(f"bake.py {args.kind} {' '.join(args.paths)}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
