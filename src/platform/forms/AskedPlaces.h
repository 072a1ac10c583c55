// The places and sizes the program has asked of the window manager for a window and not yet seen
// answered, oldest first: the last is where the window stands once every request is answered.
// Asked several times in a row (a size, a top, a left), a window manager answers each in turn,
// the answers to the first coming after the last was sent; and it may report one answer more
// than once (its own report and the X server's).
#pragma once

#include <QRect>
#include <cstddef>
#include <vector>

namespace dv {

class AskedPlaces {
public:
    // Notes a request; one that repeats the last is the same request. At most a few are kept
    // (the oldest go first).
    void Ask(const QRect& r)
    {
        if (!asked_.empty() && asked_.back() == r)
            return;
        if (asked_.size() >= 8)
            asked_.erase(asked_.begin());
        asked_.push_back(r);
    }
    void Clear() { asked_.clear(); }
    bool Empty() const { return asked_.empty(); }
    std::size_t Size() const { return asked_.size(); }
    // Whether the window standing at reported is the answer to a request before the last: the
    // last is still on its way. (Standing where the last puts it, it is not.) The requests before
    // the one answered are answered too; the one answered is kept, so that the same answer
    // reported again is known as well.
    bool AnswersAnEarlier(const QRect& reported)
    {
        if (asked_.size() < 2 || reported == asked_.back())
            return false;
        const auto last = asked_.end() - 1;
        for (auto i = asked_.begin(); i != last; ++i)
            if (*i == reported) {
                asked_.erase(asked_.begin(), i);
                return true;
            }
        return false;
    }

private:
    std::vector<QRect> asked_;
};

}  // namespace dv
