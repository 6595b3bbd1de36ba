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
  if (!last && buffer_.size() < 2 * undecided_) return;
  reader_.Reset(buffer_, begin_, last);
  for (;;) {
    const std::size_t start = reader_.NextGame(from_, buffer_.size());
    if (start == TStandardReader::kPassed) break;
    if (start == buffer_.size()) {
      from_ = start;
      break;
    }
    const std::optional<TStandardGame> read = reader_.ReadGame(start, buffer_.size());
    if (!read) break;
    if (read->kept) reader_.Build(games.emplace_back());
    if (read->finding) writer_->Report(buffer_, offset_, *read->finding);
    from_ = read->end;
  }
  DropRead();
  undecided_ = buffer_.size();
}

void TStandardStream::DropRead() {
  if (from_ <= 1 || from_ <= begin_) return;
  const std::size_t dropped = from_ - 1;
  writer_->Pass(buffer_, offset_, dropped);
  buffer_.erase(0, dropped);
  offset_ += dropped;
  from_ = 1;
  begin_ = 0;
}

}  // namespace quorvel
