// What the window manager reports while the program's requests for a window's place and size are
// on their way: an answer to an earlier request, given once or twice, keeps the wait for the
// last; the window standing where the last puts it, or anywhere else, ends it.
#include "platform/forms/AskedPlaces.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

const QRect sized(300, 200, 550, 350), top(300, 160, 550, 350), left(240, 160, 550, 350);

TEST(AskedPlaces, EarlierAnswersReportedOnceOrTwiceKeepTheWaitForTheLast)
{
    AskedPlaces asked;
    for (const QRect& r : {sized, top, left})
        asked.Ask(r);
    EXPECT_TRUE(asked.AnswersAnEarlier(sized));
    EXPECT_TRUE(asked.AnswersAnEarlier(top));
    EXPECT_TRUE(asked.AnswersAnEarlier(top));  // the same answer reported again
    EXPECT_FALSE(asked.AnswersAnEarlier(sized)) << "an answer older than one seen is not waited for again";
    EXPECT_FALSE(asked.AnswersAnEarlier(left));
}

TEST(AskedPlaces, TheWaitEndsWhereTheWindowStandsWhereTheLastPutsIt)
{
    struct Case {
        const char* name;
        std::vector<QRect> asked;
        QRect reported;
    };
    const Case cases[] = {
        {"one request", {left}, left},
        {"one request, answered elsewhere", {left}, top},
        {"the last repeats an earlier one", {left, top, left}, left},
        {"a request repeated adds nothing", {top, left, left}, left},
        {"the window manager put it elsewhere", {sized, top, left}, QRect(0, 0, 550, 350)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AskedPlaces asked;
        for (const QRect& r : c.asked)
            asked.Ask(r);
        EXPECT_FALSE(asked.AnswersAnEarlier(c.reported));
    }
}

TEST(AskedPlaces, OnlyTheLastFewRequestsAreKept)
{
    AskedPlaces asked;
    for (int i = 0; i < 12; ++i)
        asked.Ask(QRect(i, 0, 10, 10));
    EXPECT_EQ(asked.Size(), 8u);
    EXPECT_FALSE(asked.AnswersAnEarlier(QRect(3, 0, 10, 10)));
    EXPECT_TRUE(asked.AnswersAnEarlier(QRect(4, 0, 10, 10)));
}

}  // namespace
}  // namespace dv
