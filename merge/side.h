// The two sides of a merge as a value, so that what is the same for both
// sides is written once and told which side it works on.  (MergeSide
// rather than Side: that short name stays free for the local types the
// reader and the tests already give it.)
#ifndef PLAITWORK_MERGE_SIDE_H
#define PLAITWORK_MERGE_SIDE_H

enum class MergeSide { Left, Right };

// Both sides, in the order a merge takes them.
constexpr MergeSide kBothSides[] = {MergeSide::Left, MergeSide::Right};

constexpr MergeSide OtherSide(MergeSide side)
{
    return side == MergeSide::Left ? MergeSide::Right : MergeSide::Left;
}

// The side's name as options ("--left-file"), job sections and the
// remembered form's keys spell it; never shown as a text to translate.
constexpr const char* SideName(MergeSide side)
{
    return side == MergeSide::Left ? "left" : "right";
}

// One value for each side, looked up by side: a table of the two sides'
// messages, what each input is decoded as, which side reads standard input.
template <class T>
struct PerSide {
    T left{};
    T right{};

    constexpr T& operator[](MergeSide side) { return side == MergeSide::Left ? left : right; }
    constexpr const T& operator[](MergeSide side) const
    {
        return side == MergeSide::Left ? left : right;
    }
};

#endif
