#!/usr/bin/env python3
"""Tests of the score reader and the MIDI writer: `python3 score_test.py`."""

import struct
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import score  # noqa: E402

HEADER = """
tempo 90
meter 4
instrument flute program 74 velocity 80
instrument zither program 108 strum 20
instrument blocks program 1 drums
"""


def read_events(midi: bytes) -> list[tuple[int, bytes]]:
    """(tick, event bytes) of a one-track file as to_midi writes it (no running status)."""
    assert midi[:4] == b"MThd"
    length = struct.unpack(">I", midi[18:22])[0]
    data, i, tick, events = midi[22:22 + length], 0, 0, []
    while i < len(data):
        delta = 0
        while True:
            byte = data[i]
            i += 1
            delta = (delta << 7) | (byte & 0x7F)
            if byte < 0x80:
                break
        tick += delta
        status = data[i]
        if status == 0xFF:
            size = data[i + 2]
            events.append((tick, data[i:i + 3 + size]))
            i += 3 + size
        else:
            size = 2 if status & 0xF0 == 0xC0 else 3
            events.append((tick, data[i:i + size]))
            i += size
    return events


class ScoreTest(unittest.TestCase):
    def test_pitches_and_lengths(self):
        cases = {"c4": 60, "a4": 69, "f#5": 78, "bb3": 58, "b3": 59, "c-1": 0, "52": 52}
        for text, key in cases.items():
            self.assertEqual(score.parse_pitch(text), key, text)
        for bad in ("h4", "c", "200", "a9"):
            with self.assertRaises(score.ScoreError, msg=bad):
                score.parse_pitch(bad)
        self.assertEqual([score.parse_length(t) for t in ("w", "q.", "e", "x", "t", "90")],
                         [1920, 720, 240, 60, 160, 90])

    def test_notes_rests_ties_and_carried_lengths(self):
        s = score.parse(HEADER + "flute: | a5:q. b5:e r:q c6 | ~:h d6:e e6 f6:q |\n")
        notes = [(n.start, n.length, n.key) for n in s.instruments["flute"].notes]
        # The c6 is held across the bar line by the tie; d6 and e6 carry the eighth over.
        self.assertEqual(notes, [(0, 720, 81), (720, 240, 83), (1440, 1440, 84), (2880, 240, 86),
                                 (3120, 240, 88), (3360, 480, 89)])
        self.assertEqual(s.instruments["flute"].bars, 2)

    def test_a_bar_of_the_wrong_length_is_named(self):
        with self.assertRaisesRegex(score.ScoreError, r"flute bar 2\).*holds 3 beats, not 4"):
            score.parse(HEADER + "flute: | c5:w | c5:q d5 e5:e. f5:s |\n")

    def test_phrases_repeat_and_the_loop_must_be_filled(self):
        text = HEADER + "loop 3\nphrase p: | c4:w |\nflute: @p*3\nzither: @p*3\nblocks: @p @p\n"
        with self.assertRaisesRegex(score.ScoreError, "blocks fills 2 bars of the loop's 3"):
            score.parse(text)
        s = score.parse(text.replace("blocks: @p @p", "blocks: @p*3"))
        self.assertEqual(s.length_ticks, 3 * 1920)
        with self.assertRaisesRegex(score.ScoreError, "no phrase 'q'"):
            score.parse(HEADER + "flute: @q\n")
        with self.assertRaisesRegex(score.ScoreError, "share a bar"):
            score.parse(HEADER + "phrase p: | c4:w |\nflute: | @p c4:w |\n")

    def test_chords_strum_from_the_lowest_note(self):
        s = score.parse(HEADER + "zither: | e4+c4+g4:h r:h |\n")
        notes = [(n.start, n.length, n.key) for n in s.instruments["zither"].notes]
        self.assertEqual(notes, [(0, 960, 60), (20, 940, 64), (40, 920, 67)])

    def test_channels_skip_the_percussion_channel(self):
        lines = "".join(f"instrument i{k} program 1\n" for k in range(10))
        s = score.parse("tempo 60\n" + lines + "instrument d program 1 drums\n")
        channels = [i.channel for i in s.instruments.values()]
        self.assertEqual(channels, [0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9])
        with self.assertRaisesRegex(score.ScoreError, "more instruments"):
            score.parse("tempo 60\n" + lines + "".join(f"instrument j{k} program 1\n" for k in range(7)))

    def test_midi_repeats_and_stops_where_asked(self):
        s = score.parse(HEADER + "loop 1\nflute: | c5:h d5:h |\nzither: | r:w |\nblocks: | 76:q r r r |\n")
        events = read_events(score.to_midi(s, repeats=2))
        tempo = [e for t, e in events if e[:2] == b"\xff\x51"]
        self.assertEqual(int.from_bytes(tempo[0][3:], "big"), 666667)  # 90 a minute
        ons = [(t, e[0] & 0x0F, e[1]) for t, e in events if e[0] & 0xF0 == 0x90]
        self.assertEqual(ons, [(0, 0, 72), (0, 9, 76), (960, 0, 74), (1920, 0, 72), (1920, 9, 76),
                               (2880, 0, 74)])
        programs = [(e[0] & 0x0F, e[1]) for t, e in events if e[0] & 0xF0 == 0xC0]
        self.assertEqual(programs, [(0, 73), (1, 107)])  # none on the percussion channel
        cut = read_events(score.to_midi(s, repeats=2, end_tick=2000))
        self.assertEqual([t for t, e in cut if e[0] & 0xF0 == 0x90], [0, 0, 960, 1920, 1920])
        self.assertEqual(cut[-1], (2000, b"\xff\x2f\x00"))
        # A note-off always comes before a note-on of the same tick, so repeated notes sound.
        at_1920 = [e[0] & 0xF0 for t, e in events if t == 1920 and e[0] & 0xF0 in (0x80, 0x90)]
        self.assertEqual(at_1920, [0x80, 0x90, 0x90])


if __name__ == "__main__":
    unittest.main()
