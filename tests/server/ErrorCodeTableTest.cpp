#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ServiceError.h"
#include "dorvak/client/ErrorCodes.h"

// The server keeps its own table of wire codes; every code it sends must mean the same to the
// client, under the same name.
TEST(ErrorCodeTables, EveryServerCodeIsTheClientsCodeOfTheSameName) {
    for (const auto& s : gameserver::codes::TABLE) {
        const dorvak::ErrorCodes::Entry* match = nullptr;
        for (const auto& c : dorvak::ErrorCodes::TABLE)
            if (std::string(c.name) == s.name) match = &c;
        ASSERT_NE(match, nullptr) << s.name << " is not a code of the client";
        EXPECT_EQ(match->code, s.code) << s.name;
    }
    // Neither table gives one code two names.
    std::set<int> client, server;
    for (const auto& c : dorvak::ErrorCodes::TABLE) EXPECT_TRUE(client.insert(c.code).second) << c.name;
    for (const auto& s : gameserver::codes::TABLE) EXPECT_TRUE(server.insert(s.code).second) << s.name;
}
