// Byte sequences from real terminals, decoded to the keys the PC delivered.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace rwc::platform {
namespace {

using keys::kEsc;

// Everything the bytes give when they arrive at once and nothing follows.
std::vector<Key> DecodeAll(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  decoder.Feed(bytes, 0);
  // Asking a second after the bytes arrived puts any waiting Esc past its delay, so a lone Esc
  // comes out as a key instead of being held back.
  std::vector<Key> out;
  while (auto key = decoder.Next(1.0)) out.push_back(*key);
  return out;
}

// The terminal text also becomes the test's name through NameOf, so it has to differ between the
// cases of one instantiation.
struct Case {
  const char* terminal;
  std::string bytes;
  std::vector<Key> keys;
};

// GoogleTest finds this by argument type and prints a failing case with it. Control bytes and
// those above 126 appear as hex escapes, so a failure does not send raw sequences to the terminal
// that shows it.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.terminal << " ";
  // Read as unsigned, since a plain char may be negative above 127 and would then fall into the
  // wrong branch and print as a long hex number.
  for (unsigned char b : c.bytes) {
    if (b == 0x1b) {
      *os << "\\x1b";
    } else if (b < 32 || b > 126) {
      *os << "\\x" << std::hex << static_cast<int>(b) << std::dec;
    } else {
      *os << b;
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so the free text of
// the case goes through CaseName first.
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  return testing::CaseName(info.param.terminal);
}

class Sequences : public ::testing::TestWithParam<Case> {};

TEST_P(Sequences, DecodeToPcKeys) {
  const Case& c = GetParam();
  const auto got = DecodeAll(c.bytes);
  // Stops here on a different count, because the loop below indexes the expected keys by the
  // position of the decoded ones.
  ASSERT_EQ(got.size(), c.keys.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].code, c.keys[i].code) << "key " << i;
    EXPECT_EQ(got[i].extended, c.keys[i].extended) << "key " << i;
  }
}

const Key kUp = Extended(72), kDown = Extended(80), kRight = Extended(77), kLeft = Extended(75);
const Key kCtrlRight = Extended(116), kCtrlLeft = Extended(115);

// Cursor keys come in two forms, Esc O and Esc [, and both must give the same key. The number
// after the semicolon is 1 plus the modifiers held (Shift 1, Alt 2, Ctrl 4): 5 is Ctrl, and 7 is
// Alt with Ctrl. So 24;3~ is F12 with Alt, Extended(140).
INSTANTIATE_TEST_SUITE_P(
    Xterm, Sequences,
    ::testing::Values(
        Case{"xterm app cursor", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
        Case{"xterm normal cursor", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
        Case{"xterm home end",
             "\x1bOH\x1bOF\x1b[H\x1b[F",
             {Extended(71), Extended(79), Extended(71), Extended(79)}},
        Case{"xterm F1-F4",
             "\x1bOP\x1bOQ\x1bOR\x1bOS",
             {Extended(59), Extended(60), Extended(61), Extended(62)}},
        Case{"xterm F5-F12",
             "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
             {Extended(63), Extended(64), Extended(65), Extended(66), Extended(67), Extended(68),
              Extended(133), Extended(134)}},
        Case{"xterm editing",
             "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
             {Extended(82), Extended(83), Extended(73), Extended(81)}},
        Case{"xterm Ctrl+Right, Ctrl+Left", "\x1b[1;5C\x1b[1;5D", {kCtrlRight, kCtrlLeft}},
        Case{"xterm Alt+Right, Shift+Right stand in",
             "\x1b[1;3C\x1b[1;2C\x1b[1;7C",
             {kCtrlRight, kCtrlRight, kCtrlRight}},
        Case{"xterm Shift+Left stays Left", "\x1b[1;2D", {kLeft}},
        Case{"xterm modified function keys",
             "\x1b[1;2P\x1b[15;5~\x1b[3;5~\x1b[24;3~",
             {Extended(84), Extended(98), Extended(147), Extended(140)}},
        Case{"xterm keypad application mode",
             "\x1bOp\x1bOy\x1bOn\x1bOM\x1bOk",
             {Plain('0'), Plain('9'), Plain('.'), Plain(13), Plain('+')}},
        Case{"xterm Shift+Tab", "\x1b[Z", {Extended(15)}}),
    NameOf);

// Home and End arrive here as numbered tilde keys, where xterm ends the sequence in H and F. Both
// spellings must lead to codes 71 and 79.
INSTANTIATE_TEST_SUITE_P(
    TmuxAndScreen, Sequences,
    ::testing::Values(Case{"tmux home end", "\x1b[1~\x1b[4~", {Extended(71), Extended(79)}},
                      Case{"tmux Ctrl+Right", "\x1b[1;5C", {kCtrlRight}},
                      Case{"screen F1 and arrows", "\x1bOP\x1bOC", {Extended(59), kRight}}),
    NameOf);

// In the console's F1 to F5 the second bracket belongs to the sequence; taken as its end, it would
// let the A to E through as typed letters. In rxvt a lower-case last letter marks Ctrl after Esc O
// but Shift after Esc [, and $ or ^ replaces the tilde for Shift or Ctrl.
INSTANTIATE_TEST_SUITE_P(
    LinuxConsoleAndRxvt, Sequences,
    ::testing::Values(
        Case{"linux F1-F5",
             "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
             {Extended(59), Extended(60), Extended(61), Extended(62), Extended(63)}},
        Case{"linux F6, home, end",
             "\x1b[17~\x1b[1~\x1b[4~",
             {Extended(64), Extended(71), Extended(79)}},
        Case{"linux keypad 5 is no key", "\x1b[Gx", {Plain('x')}},
        Case{"rxvt Ctrl+arrows", "\x1bOc\x1bOd", {kCtrlRight, kCtrlLeft}},
        Case{"rxvt Shift+Right", "\x1b[c", {kCtrlRight}},
        Case{"rxvt home end", "\x1b[7~\x1b[8~", {Extended(71), Extended(79)}},
        Case{"rxvt Shift+Ins, Ctrl+Del", "\x1b[2$\x1b[3^", {Extended(82), Extended(147)}},
        Case{"Esc-prefixed Alt+Right", "\x1b\x1b[C", {kCtrlRight}}),
    NameOf);

// H, P, ; and t have the values 72, 80, 59 and 116, the same as Up, Down, F1 and Ctrl+Right, so
// only the extended flag tells them apart. Among the invalid bytes, 0xC3 announces a second byte
// that never comes; it is dropped, but the bracket after it must survive.
INSTANTIATE_TEST_SUITE_P(
    Ordinary, Sequences,
    ::testing::Values(Case{"enter tab ctrl+r", "\r\t\x12", {Plain(13), Plain(9), Plain(18)}},
                      Case{"backspace as DEL and as ^H", "\x7f\b", {Plain(8), Plain(8)}},
                      Case{"letters that are scan codes stay plain",
                           "HP;t",
                           {Plain('H'), Plain('P'), Plain(';'), Plain('t')}},
                      Case{"UTF-8 with a CP437 form",
                           "\xc3\xa9\xc3\xbc\xe2\x96\x91",
                           {Plain(130), Plain(129), Plain(176)}},
                      Case{"UTF-8 without one is dropped",
                           "\xe2\x82\xac"
                           "a",
                           {Plain('a')}},
                      Case{"invalid bytes are dropped", "\xff\x80\xc3(", {Plain('(')}}),
    NameOf);

// A sequence with no key here must vanish to its last byte: a leftover ; or digit would act as
// typed input. Where a character follows the sequence, it must still arrive, which shows that the
// decoder stops swallowing at the right byte.
INSTANTIATE_TEST_SUITE_P(
    SwallowedWhole, Sequences,
    ::testing::Values(Case{"unknown tilde key", "\x1b[99~x", {Plain('x')}},
                      Case{"mouse report", "\x1b[<0;12;5M", {}}, Case{"CSI u", "\x1b[59;5u", {}},
                      Case{"private parameters", "\x1b[?1;2c;", {Plain(';')}},
                      Case{"Alt+letter", "\x1bx", {}},
                      Case{"Alt+; never opens help", "\x1b;a", {Plain('a')}},
                      Case{"Alt+UTF-8 character", "\x1b\xc3\xa9z", {Plain('z')}},
                      Case{"unknown SS3", "\x1bOZq", {Plain('q')}},
                      Case{"Alt+keypad", "\x1bO3p", {}},
                      Case{"absurd parameter", "\x1b[" + std::string(40, '1') + "~", {}}),
    NameOf);

// In the last case the first Esc is a key of its own, while the second joins the x as an
// Alt+letter, which gives no key.
INSTANTIATE_TEST_SUITE_P(Escapes, Sequences,
                         ::testing::Values(Case{"lone Esc", "\x1b", {Plain(kEsc)}},
                                           Case{"two Escs", "\x1b\x1b", {Plain(kEsc), Plain(kEsc)}},
                                           Case{"Esc then Alt+x", "\x1b\x1bx", {Plain(kEsc)}}),
                         NameOf);

// Alt held with a key some terminals send as Esc before the key's sequence, others as a
// modifier parameter; Meta counts as Alt. Each is one key, never a lone Esc before it.
INSTANTIATE_TEST_SUITE_P(
    AltAndMeta, Sequences,
    ::testing::Values(
        Case{"Esc-prefixed Alt+F1", "\x1b\x1bOP", {Extended(104)}},
        Case{"Esc-prefixed Alt+Up", "\x1b\x1bOA", {Extended(152)}},
        Case{"Meta+F1 as Alt+F1", "\x1b[1;9P", {Extended(104)}},
        Case{"Meta+Up as Alt+Up", "\x1b[1;9A", {Extended(152)}},
        Case{"Esc-prefixed Alt+F5", "\x1b\x1b[15~", {Extended(108)}},
        Case{"Esc-prefixed Alt+F1 on the Linux console", "\x1b\x1b[[A", {Extended(104)}},
        Case{"Meta+Ctrl+Right", "\x1b[1;13C", {kCtrlRight}},
        Case{"Meta+Del", "\x1b[3;9~", {Extended(163)}}),
    NameOf);

TEST(KeyDecoder, LoneEscWaitsForTheDelayOnly) {
  KeyDecoder decoder;
  decoder.Feed("\x1b", 10.0);
  EXPECT_FALSE(decoder.Next(10.0));
  EXPECT_FALSE(decoder.Ready(10.020));
  ASSERT_TRUE(decoder.Deadline());
  // The deadline counts from the time given to Feed, not from when Next was asked. It lies between
  // the two probes, 20 ms and 26 ms after the byte.
  EXPECT_DOUBLE_EQ(*decoder.Deadline(), 10.0 + KeyDecoder::kEscDelay);
  EXPECT_EQ(decoder.Next(10.026), Plain(kEsc));
  // Once the Esc is delivered nothing is pending, so there is no deadline left to wait for.
  EXPECT_FALSE(decoder.Deadline());
  EXPECT_FALSE(decoder.Next(11.0));
}

TEST(KeyDecoder, EscFollowedByMoreBytesAtVariousDelays) {
  struct Split {
    double delay;
    std::string rest;
    std::vector<Key> keys;
  };
  // The first two arrive in time to complete a sequence. At 30 ms and 100 ms the Esc already
  // stands alone, and what follows is ordinary typing.
  const Split splits[] = {
      {0.005, "[A", {Extended(72)}},
      {0.020, "[1;5C", {Extended(116)}},
      {0.030, "[A", {Plain(kEsc), Plain('['), Plain('A')}},
      {0.100, ";", {Plain(kEsc), Plain(';')}},
  };
  for (const auto& split : splits) {
    KeyDecoder decoder;
    decoder.Feed("\x1b", 0);
    // Next is not called between the two feeds, so the decoder has to settle the Esc from the
    // arrival times. Judging by the later time of the call to Next would make every split look too
    // late.
    decoder.Feed(split.rest, split.delay);
    std::vector<Key> got;
    while (auto key = decoder.Next(split.delay + 1)) got.push_back(*key);
    EXPECT_EQ(got, split.keys) << "rest " << split.rest << " after " << split.delay;
  }
}

TEST(KeyDecoder, SequenceCutAcrossReads) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;", 0);
  EXPECT_FALSE(decoder.Next(0.001));
  decoder.Feed("5", 0.002);
  // This read ends Ctrl+Right and also brings the first byte of a two-byte character. That byte is
  // held, giving no key, until 0xA9 completes é, code 130.
  decoder.Feed("C\xc3", 0.004);
  EXPECT_EQ(decoder.Next(0.004), Extended(116));
  EXPECT_FALSE(decoder.Next(0.005));
  decoder.Feed("\xa9", 0.006);
  EXPECT_EQ(decoder.Next(0.006), Plain(130));
}

TEST(KeyDecoder, AnAbandonedSequenceIsSwallowedNotDelivered) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;", 0);
  // Asking half a second later gives the unfinished sequence up without a key. The x that follows
  // is then a letter of its own, not the last byte of the old sequence.
  EXPECT_FALSE(decoder.Next(0.5));
  decoder.Feed("x", 0.6);
  EXPECT_EQ(decoder.Next(0.6), Plain('x'));
}

TEST(KeyDecoder, AnEndlessSequenceIsGivenUpOnWithoutWaiting) {
  KeyDecoder decoder;
  // Length alone must end this sequence, since the tilde follows after 1 ms, well within the Esc
  // delay. Were the sequence still open, the tilde would close it and vanish, as it does in the
  // "absurd parameter" case, where all the bytes arrive together.
  decoder.Feed("\x1b[" + std::string(40, '1'), 0);
  decoder.Feed("~", 0.001);
  EXPECT_EQ(decoder.Next(0.001), Plain('~'));
}

TEST(KeyDecoder, AltKeyCutAfterItsTwoEscsIsStillOneKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b\x1b", 0);
  // Two Escs may be two key presses or the start of an Alt key, so neither is delivered while the
  // delay runs. OP then makes them Alt+F1, code 104, with no Esc before it.
  EXPECT_FALSE(decoder.Next(0.010));
  decoder.Feed("OP", 0.015);
  EXPECT_EQ(decoder.Next(1.0), Extended(104));
  EXPECT_FALSE(decoder.Next(2.0));
}

TEST(KeyDecoder, ALetterAfterAnUnfinishedBurstOfThirtyDigitsArrives) {
  const std::string burst = "\x1b[" + std::string(30, '7');
  // The x could end such a sequence, so it must get through both when it follows at once and when
  // it comes long after the delay.
  for (const double typed : {0.001, 0.5}) {
    KeyDecoder decoder;
    decoder.Feed(burst, 0);
    decoder.Feed("x", typed);
    std::vector<Key> got;
    while (auto key = decoder.Next(typed + 1)) got.push_back(*key);
    EXPECT_EQ(got, std::vector<Key>{Plain('x')}) << "typed after " << typed << " s";
    // Nothing of the burst may stay buffered, where it could affect the next key.
    EXPECT_EQ(decoder.PendingBytes(), 0u);
  }
}

TEST(KeyDecoder, EscDelayFromTheEnvironment) {
  struct Setting {
    const char* escdelay;
    bool remote;
    double seconds;
  };
  // The text counts milliseconds and, when valid, wins over the local or remote default; even 0 is
  // accepted. Empty text, trailing letters, a negative number or one too large to hold falls back
  // to 25 ms locally and 100 ms remotely.
  const Setting cases[] = {
      {nullptr, false, 0.025}, {nullptr, true, 0.100}, {"", false, 0.025},
      {"250", false, 0.250},   {"250", true, 0.250},   {"0", true, 0.0},
      {"10ms", false, 0.025},  {"-5", true, 0.100},    {"99999999999999999999", false, 0.025},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EscDelay(c.escdelay, c.remote), c.seconds)
        << (c.escdelay ? c.escdelay : "unset") << (c.remote ? " remote" : " local");
  }
}

// Over a laggy link the arrow key's bytes arrive 60 ms apart: the short delay must take them for
// Esc and two letters, the remote one for the arrow.
TEST(KeyDecoder, SplitArrowKeyAtTheLocalAndTheRemoteDelay) {
  struct Delay {
    double delay;
    std::vector<Key> keys;
  };
  const Delay cases[] = {
      {KeyDecoder::kEscDelay, {Plain(kEsc), Plain('['), Plain('B')}},
      {KeyDecoder::kRemoteEscDelay, {kDown}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(true, c.delay);
    decoder.Feed("\x1b", 5.0);
    // The device sleeps until the deadline: at 30 ms only the short delay has run out.
    EXPECT_EQ(decoder.Ready(5.030), c.delay < 0.030) << c.delay;
    // Next is asked long after either deadline, so only the arrival time of these bytes, 60 ms
    // after the Esc, can separate the two results.
    decoder.Feed("[B", 5.060);
    std::vector<Key> got;
    while (auto key = decoder.Next(6.0)) got.push_back(*key);
    EXPECT_EQ(got, c.keys) << "delay " << c.delay;
  }
}

TEST(KeyDecoder, LatinOneLocale) {
  // With UTF-8 off each byte is a character by itself: 0xE9 is é and 0xFC is ü. In UTF-8 both
  // would be incomplete sequences.
  EXPECT_EQ(DecodeAll("\xe9\xfc", false), (std::vector<Key>{Plain(130), Plain(129)}));
}

TEST(KeyDecoder, LinuxConsoleModifiers) {
  // These are bits of a mask of the modifiers held, unlike the sequence parameter, which is 1 plus
  // a sum and gives Alt a different value.
  constexpr int kShiftHeld = 1, kCtrlHeld = 4, kAltHeld = 8;
  EXPECT_EQ(WithConsoleModifiers(Extended(77), kCtrlHeld), Extended(116));
  EXPECT_EQ(WithConsoleModifiers(Extended(77), kAltHeld), Extended(116));
  EXPECT_EQ(WithConsoleModifiers(Extended(77), kShiftHeld), Extended(116));
  EXPECT_EQ(WithConsoleModifiers(Extended(75), kCtrlHeld), Extended(115));
  EXPECT_EQ(WithConsoleModifiers(Extended(75), kShiftHeld), Extended(75));
  EXPECT_EQ(WithConsoleModifiers(Extended(77), 0), Extended(77));
  // A typed "M" has Right's code but is no cursor key.
  EXPECT_EQ(WithConsoleModifiers(Plain('M'), kCtrlHeld), Plain('M'));
  // Up keeps its code with Ctrl held, where Right and Left change theirs.
  EXPECT_EQ(WithConsoleModifiers(Extended(72), kCtrlHeld), Extended(72));
}

}  // namespace
}  // namespace rwc::platform

namespace rwc::platform {
namespace {

// A character without a CP437 form is counted, so that the device can beep for it; one that has a
// form, and bytes that are no character at all, are not.
TEST(KeyDecoder, CountsTypedCharactersThatHaveNoCodePage437Form) {
  KeyDecoder decoder;
  // The literal is split after \xac because a hex escape takes in every hex digit that follows,
  // and the a would become part of it.
  decoder.Feed(
      "\xe2\x82\xac"
      "a\xc3\xa9\xff\xf0\x9f\x98\x80",
      0);
  std::vector<Key> got;
  while (auto key = decoder.Next(1.0)) got.push_back(*key);
  EXPECT_EQ(got, (std::vector<Key>{Plain('a'), Plain(130)}));
  EXPECT_EQ(decoder.TakeRefused(), 2);  // the euro sign and the emoji
  // Taking the count also resets it, so each refused character is reported once.
  EXPECT_EQ(decoder.TakeRefused(), 0);
}

// Outside UTF-8 a byte above 127 is a character of the locale's set: Latin-1 by default, as
// de_DE.ISO-8859-1 has it; in Latin-9 0xA4 is the euro sign, which the PC lacks.
TEST(KeyDecoder, ReadsTheCharactersOfAnEightBitLocale) {
  const locale_t latin1 =
      newlocale(LC_CTYPE_MASK, "de_DE.ISO-8859-1", static_cast<locale_t>(nullptr));
  ASSERT_NE(latin1, static_cast<locale_t>(nullptr))
      << "the locale de_DE.ISO-8859-1 is missing; scripts/setup.sh makes it";
  const locale_t previous = uselocale(latin1);
  const KeyDecoder::EightBitCharacters of_locale = EightBitCharactersOfLocale();
  // The earlier locale is put back before the new one is freed, since freeing a locale still in
  // use by the thread is undefined.
  uselocale(previous);
  freelocale(latin1);
  const locale_t c_locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  uselocale(c_locale);
  const KeyDecoder::EightBitCharacters of_c = EightBitCharactersOfLocale();
  uselocale(previous);
  freelocale(c_locale);
  // The table is indexed by the byte minus 0x80, so 0xA4 is entry 36. Only the two bytes that the
  // input below uses are changed, not every place where Latin-9 differs from Latin-1.
  KeyDecoder::EightBitCharacters latin9 = of_locale;
  latin9[0xA4 - 0x80] = U'\u20AC';
  latin9[0xBC - 0x80] = U'\u0152';
  struct CharacterSet {
    const char* what;
    std::optional<KeyDecoder::EightBitCharacters> characters;
    std::vector<Key> keys;
    int refused;
  };
  const CharacterSet cases[] = {
      // ü é ¤ ß ¼ a: the PC has no ¤
      {"by default", std::nullopt, {Plain(129), Plain(130), Plain(225), Plain(172), Plain('a')}, 1},
      {"de_DE.ISO-8859-1",
       of_locale,
       {Plain(129), Plain(130), Plain(225), Plain(172), Plain('a')},
       1},
      {"C, where Latin-1 stands in",
       of_c,
       {Plain(129), Plain(130), Plain(225), Plain(172), Plain('a')},
       1},
      // ü é € ß Œ a: nor € or Œ
      {"Latin-9", latin9, {Plain(129), Plain(130), Plain(225), Plain('a')}, 2},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(false);
    // Without a table the decoder keeps the one it was built with, which is what the "by default"
    // case checks.
    if (c.characters) decoder.SetEightBitCharacters(*c.characters);
    decoder.Feed(
        "\xFC\xE9\xA4\xDF\xBC"
        "a",
        0);
    std::vector<Key> got;
    while (auto key = decoder.Next(1.0)) got.push_back(*key);
    EXPECT_EQ(got, c.keys) << c.what;
    // Every input character is either a key or a refusal. Latin-1 gives five keys and one refusal;
    // Latin-9 gives four and two, because 0xBC changes from ¼, code 172, to Œ.
    EXPECT_EQ(decoder.TakeRefused(), c.refused) << c.what;
  }
}

}  // namespace
}  // namespace rwc::platform
