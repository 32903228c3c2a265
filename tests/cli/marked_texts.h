// A translator for tests in process: it puts «» around each text it is
// asked for, so that a text that was not looked up, or was looked up in
// pieces, shows in what the code writes.
#ifndef PLAITWORK_TESTS_CLI_MARKED_TEXTS_H
#define PLAITWORK_TESTS_CLI_MARKED_TEXTS_H

#include <string>

#include <gtest/gtest.h>

#include "text/translation.h"

namespace plaitwork_test {

inline std::string Marked(const char* english)
{
    return std::string("«") + english + "»";
}

inline std::string MarkedPlural(const char* singular, const char* plural, unsigned long count)
{
    return Marked(count == 1 ? singular : plural);
}

// Installs the translator for the test, and leaves the texts English again
// after it.
class MarkedTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageTranslator translator;
        translator.text = Marked;
        translator.plural = MarkedPlural;
        SetMessageTranslator(translator);
    }
    void TearDown() override { SetMessageTranslator(MessageTranslator()); }
};

}  // namespace plaitwork_test

#endif
