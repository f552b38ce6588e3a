// Image descriptors, modifiers and the names the helpers build.
#include <gtest/gtest.h>
#include "shell/ControlHelpers.h"
#include "toolkit/UIlib.h"

using namespace NorqUI;

namespace {

// Covers the forms the program builds: a bare name, a state column from StateDescriptor, and a
// descriptor followed by a separate modifier.
TEST(ImageDescriptor, ParsesTheProgramsDescriptors)
{
    // Text without any key is taken whole as the image name, and the other fields keep their
    // defaults: full opacity and no destination rectangle.
    TDrawImageInfo bare = ParseImageDescriptor(L"1000");
    EXPECT_EQ(bare.sName, L"1000");
    EXPECT_EQ(bare.uFade, 255);
    EXPECT_FALSE(bare.bDest);

    TDrawImageInfo hot = ParseImageDescriptor(StateDescriptor(1, L"1002"));
    // Each state takes a quarter of the strip's width, in percent: state 1 runs from 1 * 25 = 25
    // to 50. The text for state 0 ends in a space, which the comparison includes.
    EXPECT_EQ(StateDescriptor(1, L"1002"), L"res='1002' restype='0' source='25,0,50,100'");
    EXPECT_EQ(StateDescriptor(0, L"1002"), L"res='1002' restype='0' source='0,0,25,100' ");
    EXPECT_EQ(hot.sName, L"1002");
    EXPECT_EQ(hot.sResType, L"0");
    EXPECT_EQ(hot.rcSource.left, 25);
    EXPECT_EQ(hot.rcSource.right, 50);
    EXPECT_EQ(hot.rcSource.bottom, 100);

    // The second argument is read on top of the first, so the name survives while the modifier
    // adds its own fields. Rectangles are given as left, top, right, bottom, which makes 50 the
    // top corner.
    TDrawImageInfo background = ParseImageDescriptor(L"1000", L"corner='3,50,3,3'");
    EXPECT_EQ(background.sName, L"1000");
    EXPECT_EQ(background.rcCorner.top, 50);
    EXPECT_EQ(background.rcCorner.bottom, 3);

    TDrawImageInfo faded = ParseImageDescriptor(L"20001", L"fade='90'");
    EXPECT_EQ(faded.sName, L"20001");
    EXPECT_EQ(faded.uFade, 90);
}

TEST(ImageDescriptor, ReadsEveryKey)
{
    TDrawImageInfo info = ParseImageDescriptor(
        L"file='a.png' restype='PNG' dest='1,2,3,4' source='5,6,7,8' corner='1,1,2,2' mask='#FF00FF' fade='300' "
        L"hole='TRUE' xtiled='TRUE' ytiled='true' sourcePersent='TRUE' unknown='x'");
    EXPECT_EQ(info.sName, L"a.png");
    EXPECT_EQ(info.sResType, L"PNG");
    EXPECT_TRUE(info.bDest);
    EXPECT_EQ(info.rcDest.bottom, 4);
    EXPECT_EQ(info.rcSource.left, 5);
    EXPECT_EQ(info.rcCorner.right, 2);
    EXPECT_TRUE(info.bMask);
    EXPECT_EQ(info.dwMask, 0xFF00FFu);
    // A fade of 300 is limited to 255; cutting it to its low byte would have given 44.
    EXPECT_EQ(info.uFade, 255);
    EXPECT_TRUE(info.bHole);
    EXPECT_TRUE(info.bTiledX);
    EXPECT_FALSE(info.bTiledY); // only "TRUE" sets a flag
    EXPECT_TRUE(info.bSourcePercent);
}

TEST(ImageDescriptor, StopsAtAnythingButOneSpaceAndIgnoresEmptyValues)
{
    // One space is skipped after a value, so the second stands where a key should begin and ends
    // the parsing. What was read before it stays, and the corner remains zero.
    TDrawImageInfo twoSpaces = ParseImageDescriptor(L"res='1' fade='9'  corner='1,1,1,1'");
    EXPECT_EQ(twoSpaces.uFade, 9);
    EXPECT_EQ(twoSpaces.rcCorner.left, 0);
    TDrawImageInfo noQuote = ParseImageDescriptor(L"res='1' fade=9 corner='1,1,1,1'");
    EXPECT_EQ(noQuote.uFade, 255);
    EXPECT_EQ(noQuote.rcCorner.left, 0);
    // An empty value neither erases an earlier one nor sets a zero: the name stays "7" and the
    // fade stays 255.
    TDrawImageInfo empty = ParseImageDescriptor(L"res='7' res='' fade=''");
    EXPECT_EQ(empty.sName, L"7");
    EXPECT_EQ(empty.uFade, 255);
}

TEST(ImageDescriptor, ASecondFileDrawsTheFirst)
{
    std::vector<std::wstring> drawn;
    TDrawImageInfo info;
    bool fileSeen = false;
    // The callback gets the image gathered so far when another file key turns up. The last image
    // is never reported, so the caller has to draw what is left in info, here "b".
    ParseImageDescriptor(L"file='a' fade='10' file='b'", info, fileSeen,
                         [&](const TDrawImageInfo &first) { drawn.push_back(first.sName); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], L"a");
    EXPECT_EQ(info.sName, L"b");
}

TEST(ControlHelpers, NamesImagesAndCornersAsDecimalText)
{
    EXPECT_EQ(NumberText(1008), L"1008");
    EXPECT_EQ(NumberText(-5), L"-5");
}

} // namespace
