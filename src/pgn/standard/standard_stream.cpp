/*
 * Gathers the input's pieces in one buffer, reads the games they decide and drops the bytes behind
 * them. Each reading goes on from from_, where the last one stopped.
 */
#include "pgn/standard/standard_stream.h"

namespace quorvel {

void TStandardStream::Feed(std::string_view bytes, bool last, TGameList& games) {
  buffer_.append(bytes);
  if (!started_) {
    // The input's first bytes: a byte-order mark, or its start.
    const bool maybeMark =
        buffer_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(buffer_);
    if (maybeMark && !last) return;
    started_ = true;
    begin_ = buffer_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    from_ = begin_;
    writer_.emplace(begin_, diagnostics_);
  }
  // After 100 bytes left undecided, the next reading waits until 200 are held, unless the input
  // ends.
  if (!last && buffer_.size() < 2 * undecided_) return;
  reader_.Reset(buffer_, begin_, last);
  from_ =
      ReadStandardGames(reader_, buffer_, from_, offset_, threads_, chunkSize_, *writer_, games);
  DropRead();
  undecided_ = buffer_.size();
}

void TStandardStream::DropRead() {
  if (from_ <= 1 || from_ <= begin_) return;
  const std::size_t dropped = from_ - 1;
  // Must precede the erase, since it is given the bytes about to go.
  writer_->Pass(buffer_, offset_, dropped);
  buffer_.erase(0, dropped);
  offset_ += dropped;
  from_ = 1;
  begin_ = 0;
}

}  // namespace quorvel
