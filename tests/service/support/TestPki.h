#pragma once
// Certificates made at run time with the openssl tool: a test authority, a server certificate
// for 127.0.0.1 that it signs, and one from an authority nobody trusts.
#include <QString>

namespace ornifex::test {

struct ServerIdentity {
    QString certificate;  // PEM file
    QString key;          // PEM file
};

struct TestPki {
    QString caCertificate;     // PEM file of the trusted test authority
    ServerIdentity trusted;    // signed by caCertificate
    ServerIdentity untrusted;  // signed by an authority of its own
};

// Made once per process; fails the calling test when openssl is missing or fails.
const TestPki& Pki();

}  // namespace ornifex::test
