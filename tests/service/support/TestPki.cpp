#include "tests/service/support/TestPki.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <memory>

#include "tests/support/TempDir.h"

namespace ornifex::test {
namespace {

bool Openssl(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ":\n"
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

bool MakeAuthority(const QString& folder, const QString& name) {
    return Openssl(folder, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj",
                            "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                            "keyUsage=critical,keyCertSign,cRLSign"});
}

bool MakeServer(const QString& folder, const QString& authority, const QString& name) {
    return Openssl(folder, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=127.0.0.1"}) &&
           Openssl(folder, {"x509", "-req", "-in", name + ".csr", "-CA", authority + ".pem", "-CAkey",
                            authority + ".key", "-CAcreateserial", "-out", name + ".pem", "-days", "2",
                            "-extfile", "server.ext"});
}

}  // namespace

const TestPki& Pki() {
    static std::unique_ptr<TempDir> folder;
    static TestPki pki;
    if (folder) return pki;
    folder = std::make_unique<TempDir>();
    const QString dir = QString::fromStdString(folder->str());
    WriteFile(folder->file("server.ext"),
              "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1\n");
    const bool made = MakeAuthority(dir, "ca") && MakeServer(dir, "ca", "server") &&
                      MakeAuthority(dir, "rogue") && MakeServer(dir, "rogue", "rogue-server");
    if (made) {
        pki.caCertificate = dir + "/ca.pem";
        pki.trusted = {dir + "/server.pem", dir + "/server.key"};
        pki.untrusted = {dir + "/rogue-server.pem", dir + "/rogue-server.key"};
    }
    return pki;
}

}  // namespace ornifex::test
