// The stand-in of the family service for end-to-end tests: one per test
// program, on 127.0.0.1:443 (where every test host name under .localhost
// leads), with the test PKI ($TOVIK_TEST_PKI_DIR) and the pages of
// tests/fake-service/pages. Started on first use, stopped after the last test.
#pragma once

#include "tests/fake-service/fake_service.h"

namespace tovik::e2e {

// The running stand-in, or nothing when it cannot serve (port 443 taken or
// not allowed, no test PKI); stand_in_problem() then says why.
fake::FakeService* stand_in();
const std::string& stand_in_problem();

}  // namespace tovik::e2e
