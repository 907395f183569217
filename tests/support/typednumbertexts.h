// What a person may type where a number belongs, and what each text must give: the number, or
// a refusal naming the box or column ("「…」必須是數字，請重新輸入!"). One table for every grid and
// box of numbers. Full-width digits, as an input method in full-width mode gives them, are
// refused as the tender boxes and the fields refuse them: the person sees them and retypes.
#pragma once

#include <QString>
#include <optional>
#include <vector>

struct TypedNumberText {
    QString typed;
    std::optional<double> number;  // none: refused
};

inline const std::vector<TypedNumberText>& TypedNumberTexts() {
    static const std::vector<TypedNumberText> all = {
        {QStringLiteral("123"), 123},
        {QStringLiteral("1,234"), 1234},
        {QStringLiteral("-5"), -5},
        {QStringLiteral("12.5"), 12.5},
        {QStringLiteral(" 7 "), 7},
        {QStringLiteral("NaN"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("-Infinity"), std::nullopt},
        {QStringLiteral("１２３"), std::nullopt},
        {QStringLiteral("12３"), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("12abc"), std::nullopt},
        {QStringLiteral("1.2.3"), std::nullopt},
    };
    return all;
}
