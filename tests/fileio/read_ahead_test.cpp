// The reading ahead on a thread of its own: the bytes, their order, the end
// and the errors of the inner input, whatever the sizes asked for, and no
// byte lost before an error.

#include "fileio/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "compressed_text.h"
#include "input_support.h"
#include "quorvel/common/exceptions.h"
#include "support/expect_throw.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/text_input.h"

namespace quorvel {

namespace {

TEST(ReadAheadTest, GivesTheBytesAndTheEndOfTheInnerInput) {
  const std::string text = VariedText(9 << 20);
  // The text is 9 MiB. The piece sizes divide it evenly, leave a remainder (121 pieces of 77777
  // bytes and 26167 bytes over) or exceed it at 16 MiB, and the chunks read are far smaller or
  // larger than some of them.
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{77777}, std::size_t{1} << 24}) {
    for (const std::size_t chunk : {std::size_t{4096}, std::size_t{3} << 20}) {
      SCOPED_TRACE(testing::Message() << piece << " " << chunk);
      TReadAhead input(std::make_unique<TTextInput>(text, piece));
      EXPECT_EQ(ReadToEnd(input, chunk), text);
      char byte;
      // The end is lasting: a further read gives 0 again and does not wait for more.
      EXPECT_EQ(input.Read(&byte, 1), 0u);
    }
  }
  TReadAhead empty(std::make_unique<TTextInput>("", 1));
  EXPECT_EQ(ReadToEnd(empty), "");
}

TEST(ReadAheadTest, RaisesTheInnerErrorAfterEveryByteBeforeIt) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{5} << 20}) {
    SCOPED_TRACE(size);
    const std::string text = VariedText(size);
    TReadAhead input(std::make_unique<TTextInput>(text, 65536, text.size(), EIO));
    // Kept outside the try, and not read with ReadToEnd, whose own string would be lost when the
    // error is thrown. What arrived before the error can then be compared with the whole text; for
    // size 0 the error comes first.
    std::string read;
    std::string buffer(100000, '\0');
    try {
      while (const std::size_t done = input.Read(buffer.data(), buffer.size())) {
        read.append(buffer.data(), done);
      }
      ADD_FAILURE() << "no error";
    } catch (const EReadError& error) {
      EXPECT_EQ(error.ErrorCode(), EIO);
    }
    EXPECT_EQ(read, text);
    // The error stays: reading again raises it once more and does not report an end.
    ExpectThrowMessage<EReadError>([&] { input.Read(buffer.data(), buffer.size()); },
                                   "Stream read error");
  }
}

TEST(ReadAheadTest, AReadAfterInterruptIsAReadError) {
  TReadAhead input(std::make_unique<TTextInput>(VariedText(1 << 20), 4096));
  // Nothing has been read yet and the inner input has 1 MiB to give, so the read below has to fail
  // even though bytes could be had.
  input.Interrupt();
  char byte;
  try {
    input.Read(&byte, 1);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.ErrorCode(), ECANCELED);
  }
}

}  // namespace

}  // namespace quorvel
