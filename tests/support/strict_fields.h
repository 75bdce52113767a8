#pragma once
// In the test suites a field id that was never declared fails the running test. Installed when a
// suite starts; a test that swaps the hook puts this one back.
namespace cx::test {

void failOnUnknownFields();

}  // namespace cx::test
