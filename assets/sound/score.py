"""Text scores and the Standard MIDI Files made from them.

A score is a small text file, one statement a line, a '#' that starts a word starting a comment:

    tempo 90                  quarter notes a minute
    meter 4                   quarter-note beats in a bar
    loop 32                   bars every instrument must fill exactly (music meant to loop)
    instrument NAME program P [volume V] [pan P] [reverb R] [velocity V] [strum T] [drums]
    phrase NAME: | bar | bar |
    NAME: | bar | @phrase | @phrase*2 |

An instrument line takes its General MIDI program as numbered in the usual lists (1 to 128);
`drums` puts it on the percussion channel, where notes are key numbers. Volume, pan, reverb and
velocity are 0 to 127; strum spreads the notes of a chord by that many ticks, lowest first, as a
hand sweeping across strings does.

Bars are separated by '|'. A bar holds notes, each `PITCH:LENGTH!VELOCITY`, the length and the
velocity optional (the length carries over from the previous note of the same instrument):
  PITCH   c4 (middle C), f#5, bb3; a MIDI key number (drums); several joined by '+' for a chord;
          r for a rest; ~ to hold the previous note(s) on across the bar line or a beat
  LENGTH  w h q e s x (whole to thirty-second), t (an eighth of a triplet), a trailing '.' dots it;
          or a plain number of ticks (480 to the quarter note)
Every bar must add up to the meter exactly, so a slip shows as an error naming the bar.
"""

from __future__ import annotations

import dataclasses
import re
import struct

TICKS_PER_QUARTER = 480
LENGTH_TICKS = {"w": 1920, "h": 960, "q": 480, "e": 240, "s": 120, "x": 60, "t": 160}
PITCH_CLASS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
PERCUSSION_CHANNEL = 9
TOKEN = re.compile(r"^(?P<notes>[^:!]+)(?::(?P<length>[whqesxt]\.?|\d+))?(?:!(?P<velocity>\d+))?$")
COMMENT = re.compile(r"(^|\s)#.*")  # a '#' inside a word is a sharp
PITCH = re.compile(r"^(?P<letter>[a-g])(?P<accidental>#|b)?(?P<octave>-?\d)$")


class ScoreError(Exception):
    """A score that cannot be read; the message names the line or the bar."""


@dataclasses.dataclass
class Note:
    start: int  # ticks from the start of the piece
    length: int
    key: int
    velocity: int


@dataclasses.dataclass
class Instrument:
    name: str
    program: int  # 0-based General MIDI program
    channel: int
    volume: int = 100
    pan: int = 64
    reverb: int = 40
    velocity: int = 80
    strum: int = 0
    drums: bool = False
    notes: list[Note] = dataclasses.field(default_factory=list)
    ticks: int = 0  # where the next bar starts
    bars: int = 0


@dataclasses.dataclass
class Score:
    tempo: float = 120.0
    meter: int = 4
    loop_bars: int | None = None
    instruments: dict[str, Instrument] = dataclasses.field(default_factory=dict)

    @property
    def bar_ticks(self) -> int:
        return self.meter * TICKS_PER_QUARTER

    @property
    def length_ticks(self) -> int:
        """The length of the piece: the loop when there is one, else the longest instrument."""
        if self.loop_bars is not None:
            return self.loop_bars * self.bar_ticks
        return max((i.ticks for i in self.instruments.values()), default=0)

    def seconds(self, ticks: int) -> float:
        return ticks * 60.0 / (self.tempo * TICKS_PER_QUARTER)


def parse_pitch(text: str) -> int:
    if text.isdigit():
        key = int(text)
    else:
        match = PITCH.match(text)
        if not match:
            raise ScoreError(f"'{text}' is not a pitch")
        key = PITCH_CLASS[match["letter"]] + 12 * (int(match["octave"]) + 1)
        key += {"#": 1, "b": -1, None: 0}[match["accidental"]]
    if not 0 <= key <= 127:
        raise ScoreError(f"'{text}' is outside the MIDI keys")
    return key


def parse_length(text: str) -> int:
    if text.isdigit():
        return int(text)
    ticks = LENGTH_TICKS[text[0]]
    return ticks * 3 // 2 if text.endswith(".") else ticks


def _velocity_wobble(instrument: Instrument, tick: int, bar_ticks: int) -> int:
    """A small, repeatable unevenness of touch, so that a run of equal notes does not sound
    machine-made, and a little weight on each bar's first beat."""
    seed = (tick // 60 * 2654435761 + len(instrument.name) * 40503) & 0xFFFFFFFF
    wobble = (seed >> 13) % 7 - 3
    return wobble + (4 if tick % bar_ticks == 0 else 0)


def _add_notes(score: Score, instrument: Instrument, text: str, where: str, state: dict) -> int:
    """Appends the notes of `text` from the instrument's current position; returns the tick after them."""
    tick = instrument.ticks
    held: list[Note] = state.setdefault("held", [])
    for token in text.split():
        match = TOKEN.match(token)
        if not match:
            raise ScoreError(f"{where}: '{token}' is not a note")
        if match["length"]:
            state["length"] = parse_length(match["length"])
        length = state.get("length", TICKS_PER_QUARTER)
        notes = match["notes"]
        if notes == "~":
            if not held:
                raise ScoreError(f"{where}: '~' holds nothing")
            for note in held:
                note.length += length
        elif notes == "r":
            held = []
        else:
            velocity = int(match["velocity"]) if match["velocity"] else instrument.velocity
            keys = sorted(parse_pitch(p) for p in notes.split("+"))
            held = []
            for i, key in enumerate(keys):
                offset = min(i * instrument.strum, length // 2)
                v = max(1, min(127, velocity + _velocity_wobble(instrument, tick, score.bar_ticks)))
                note = Note(tick + offset, length - offset, key, v)
                instrument.notes.append(note)
                held.append(note)
        tick += length
    state["held"] = held
    return tick


def _add_bar(score: Score, instrument: Instrument, bar: str, where: str, state: dict) -> None:
    tick = _add_notes(score, instrument, bar, where, state)
    if tick - instrument.ticks != score.bar_ticks:
        beats = (tick - instrument.ticks) / TICKS_PER_QUARTER
        raise ScoreError(f"{where}: the bar holds {beats:g} beats, not {score.meter}")
    instrument.ticks = tick
    instrument.bars += 1


def _expand(bars_text: str, phrases: dict[str, list[str]], where: str) -> list[str]:
    """The bars of a line: '|'-separated bars and @phrase references (@name*3 repeats one)."""
    bars: list[str] = []
    for piece in bars_text.split("|"):
        words = piece.split()
        if not words:
            continue
        if not any(w.startswith("@") for w in words):
            bars.append(" ".join(words))
            continue
        for word in words:
            if not word.startswith("@"):
                raise ScoreError(f"{where}: notes and @phrases share a bar at '{word}'")
            name, _, times = word[1:].partition("*")
            if name not in phrases:
                raise ScoreError(f"{where}: no phrase '{name}'")
            bars += phrases[name] * (int(times) if times else 1)
    return bars


def _parse_instrument(words: list[str], channel: int, where: str) -> Instrument:
    if len(words) < 4 or words[2] != "program":
        raise ScoreError(f"{where}: write 'instrument NAME program P ...'")
    drums = "drums" in words
    options = [w for w in words[4:] if w != "drums"]
    if len(options) % 2:
        raise ScoreError(f"{where}: every option takes a value")
    program = int(words[3])
    if not 1 <= program <= 128:
        raise ScoreError(f"{where}: programs run from 1 to 128")
    instrument = Instrument(words[1], program - 1, PERCUSSION_CHANNEL if drums else channel, drums=drums)
    for key, value in zip(options[::2], options[1::2]):
        if key not in ("volume", "pan", "reverb", "velocity", "strum"):
            raise ScoreError(f"{where}: no option '{key}'")
        setattr(instrument, key, int(value))
    return instrument


def parse(text: str, name: str = "score") -> Score:
    """Reads a score; raises ScoreError naming the line or bar at fault."""
    score = Score()
    phrases: dict[str, list[str]] = {}
    states: dict[str, dict] = {}
    next_channel = 0
    for number, raw in enumerate(text.splitlines(), 1):
        line = COMMENT.sub("", raw).strip()
        where = f"{name}:{number}"
        if not line:
            continue
        words = line.split()
        head = words[0]
        try:
            if head == "tempo":
                score.tempo = float(words[1])
            elif head == "meter":
                score.meter = int(words[1])
            elif head == "loop":
                score.loop_bars = int(words[1])
            elif head == "instrument":
                if next_channel == PERCUSSION_CHANNEL:
                    next_channel += 1
                instrument = _parse_instrument(words, next_channel, where)
                if instrument.name in score.instruments:
                    raise ScoreError(f"{where}: '{instrument.name}' is named twice")
                if not instrument.drums:
                    next_channel += 1
                if next_channel > 16:
                    raise ScoreError(f"{where}: more instruments than MIDI channels")
                score.instruments[instrument.name] = instrument
            elif head == "phrase":
                label, _, body = line[len("phrase"):].partition(":")
                phrases[label.strip()] = _expand(body, phrases, where)
            elif head.endswith(":"):
                label, _, body = line.partition(":")
                label = label.strip()
                if label not in score.instruments:
                    raise ScoreError(f"{where}: no instrument '{label}'")
                instrument = score.instruments[label]
                for bar in _expand(body, phrases, where):
                    _add_bar(score, instrument, bar, f"{where} ({label} bar {instrument.bars + 1})",
                             states.setdefault(label, {}))
            else:
                raise ScoreError(f"{where}: cannot read '{line}'")
        except (IndexError, ValueError) as error:
            raise ScoreError(f"{where}: cannot read '{line}' ({error})") from None
    if score.loop_bars is not None:
        for instrument in score.instruments.values():
            if instrument.bars != score.loop_bars:
                raise ScoreError(f"{name}: {instrument.name} fills {instrument.bars} bars of the loop's {score.loop_bars}")
    return score


def _vlq(value: int) -> bytes:
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def to_midi(score: Score, repeats: int = 1, tail_ticks: int = 0, end_tick: int | None = None) -> bytes:
    """A one-track Standard MIDI File that plays the piece `repeats` times back to back and then
    lets the last notes ring for `tail_ticks` before its end; with end_tick, it stops there
    instead, and notes that would start later are left out."""
    events: list[tuple[int, int, bytes]] = []  # (tick, order, bytes); note-offs sort first
    quarter_us = round(60_000_000 / score.tempo)
    events.append((0, 0, b"\xff\x51\x03" + quarter_us.to_bytes(3, "big")))
    for instrument in score.instruments.values():
        c = instrument.channel
        setup = [(121, 0), (7, instrument.volume), (10, instrument.pan), (91, instrument.reverb), (93, 0)]
        for control, value in setup:
            events.append((0, 1, bytes([0xB0 | c, control, value])))
        if not instrument.drums:
            events.append((0, 2, bytes([0xC0 | c, instrument.program])))
    length = score.length_ticks
    for repeat in range(repeats):
        base = repeat * length
        for instrument in score.instruments.values():
            c = instrument.channel
            for note in instrument.notes:
                events.append((base + note.start, 4, bytes([0x90 | c, note.key, note.velocity])))
                events.append((base + note.start + note.length, 3, bytes([0x80 | c, note.key, 0])))
    end = repeats * length + tail_ticks if end_tick is None else end_tick
    # Notes that would start at the end or later are dropped, and those still sounding are let go there.
    events = [(min(t, end), order, data) for t, order, data in events if t < end or order == 3]
    # A harmless controller at the very end keeps a renderer going until then, tail included.
    events.append((end, 5, bytes([0xB0, 110, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    track = bytearray()
    now = 0
    for tick, _, data in events:
        track += _vlq(tick - now) + data
        now = tick
    track += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


def line_score(tempo: float, words: list[str], notes: str, where: str = "notes") -> Score:
    """A score of one instrument playing one free line of notes (no bars), for short effects.
    `words` are the options of an instrument line after its name, e.g. ["program", "12"]."""
    score = Score(tempo=tempo)
    instrument = _parse_instrument(["instrument", "line"] + words, 0, where)
    score.instruments["line"] = instrument
    instrument.ticks = _add_notes(score, instrument, notes.replace("|", " "), where, {})
    return score
