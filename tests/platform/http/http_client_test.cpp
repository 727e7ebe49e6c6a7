#include "platform/http/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/platform/http/silent_server.h"
#include "tests/platform/http/test_https_server.h"

namespace {

using testing_tls::ClientCertificate;
using testing_tls::SilentServer;
using testing_tls::TestCertificates;
using testing_tls::TestHttpsServer;

const TestCertificates& pki() {
    static const TestCertificates certificates;
    return certificates;
}

// A loopback port that was free a moment ago and has nothing listening on it.
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

http::TlsSettings trustingTestCa() {
    http::TlsSettings tls;
    tls.caFile = pki().caFile;
    return tls;
}

// Echoes what it received as response headers, so that each test sees the request as sent.
class HttpClientTest : public ::testing::Test {
  protected:
    HttpClientTest() : server_(pki(), ClientCertificate::NotAsked) {
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Method", req.method);
            res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
            res.set_header("X-Custom", req.get_header_value("X-Custom"));
            res.set_content("body:" + req.body, "text/plain");
        };
        server_.server().Get("/echo", echo);
        server_.server().Post("/echo", echo);
        server_.server().Put("/echo", echo);
        server_.server().Patch("/echo", echo);
        server_.server().Delete("/echo", echo);
        server_.server().Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("{}", "application/json");
        });
        server_.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/echo");
        });
        server_.server().Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(std::string("\x1f\x8b not really gzip", 18), "text/plain");
        });
        server_.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        // A body without end, in chunks; it stops by itself once the client hangs up (or at
        // 256 MiB, should the client never do so).
        server_.server().Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/json", [this](size_t offset, httplib::DataSink& sink) {
                    static const std::string chunk(64 * 1024, ' ');
                    endlessBytesSent_ = offset;
                    return offset < (256u << 20) && sink.write(chunk.data(), chunk.size());
                });
        });
        // The client's port of the connection the request came over.
        server_.server().Get("/port", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        server_.server().Get("/two-megabytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2u << 20, 'x'), "text/plain");
        });
        // 1000 bytes, announced by Content-Length or sent in chunks of unannounced length.
        server_.server().Get("/kilo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1000, 'k'), "text/plain");
        });
        server_.server().Get("/kilo-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 10; ++i)
                    sink.write(std::string(100, 'k').data(), 100);
                sink.done();
                return true;
            });
        });
        server_.start();
        client_.setTls(trustingTestCa());
    }

    std::atomic<size_t> endlessBytesSent_ = 0;
    TestHttpsServer server_;
    http::Client client_;
};

TEST_F(HttpClientTest, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
    struct Case {
        const char* method;
        const char* body;
        const char* expectedBody;
    };
    const Case cases[] = {
        {"GET", "", "body:"},
        {"POST", "{\"a\":1}", "body:{\"a\":1}"},
        {"PUT", "put-body", "body:put-body"},
        {"PATCH", "patch-body", "body:patch-body"},
        {"DELETE", "", "body:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        http::Request request;
        request.method = c.method;
        request.url = server_.origin() + "/echo";
        request.headers = {{"X-Custom", "valor"}};
        request.body = c.body;
        request.contentType = "application/json";
        const http::Response response = client_.send(request);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.statusText, "OK");
        EXPECT_EQ(response.body, c.expectedBody);
        EXPECT_EQ(http::findHeader(response.headers, "x-method"), std::string(c.method));
        EXPECT_EQ(http::findHeader(response.headers, "X-CUSTOM"), std::string("valor"));
        if (std::string(c.method) != "GET" && std::string(c.method) != "DELETE") {
            EXPECT_EQ(http::findHeader(response.headers, "X-Content-Type"),
                      std::string("application/json"));
        }
    }
}

TEST_F(HttpClientTest, ReportsStatusOtherThanOkWithItsText) {
    const http::Response response =
        client_.send({"GET", server_.origin() + "/created", {}, "", ""});
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.statusText, "Created");
}

TEST_F(HttpClientTest, LeavesRedirectsAndCompressionToTheCaller) {
    const http::Response moved = client_.send({"GET", server_.origin() + "/moved", {}, "", ""});
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(http::findHeader(moved.headers, "Location"), std::string("/echo"));

    const http::Response gzip = client_.send({"GET", server_.origin() + "/gzip", {}, "", ""});
    EXPECT_EQ(gzip.body, std::string("\x1f\x8b not really gzip", 18));
}

TEST_F(HttpClientTest, VerifiesTheServerCertificate) {
    http::Client systemStore;  // the test CA is not in the system's store
    EXPECT_THROW(systemStore.send({"GET", server_.origin() + "/echo", {}, "", ""}),
                 http::TransportError);

    http::Client wrongCa;
    http::TlsSettings tls;
    tls.caFile = pki().otherCaFile;
    wrongCa.setTls(tls);
    EXPECT_THROW(wrongCa.send({"GET", server_.origin() + "/echo", {}, "", ""}),
                 http::TransportError);
}

TEST_F(HttpClientTest, GivesUpAfterTheTimeout) {
    client_.setTimeout(std::chrono::milliseconds(300));  // the server answers after 1.5 s
    EXPECT_THROW(client_.send({"GET", server_.origin() + "/slow", {}, "", ""}),
                 http::TransportError);
}

TEST_F(HttpClientTest, StopsReadingABodyPastTheLimit) {
    try {
        client_.send({"GET", server_.origin() + "/endless", {}, "", ""});
        FAIL() << "the endless body was accepted";
    } catch (const http::TransportError& e) {
        EXPECT_STREQ(e.what(), "The answer is too large: more than 16777216 bytes");
    }
    EXPECT_LT(endlessBytesSent_.load(), 64u << 20);

    // A declared length past the limit is refused; within it, the body arrives whole.
    client_.setMaxBodyBytes(1u << 20);
    EXPECT_THROW(client_.send({"GET", server_.origin() + "/two-megabytes", {}, "", ""}),
                 http::TransportError);
    client_.setMaxBodyBytes(3u << 20);
    EXPECT_EQ(client_.send({"GET", server_.origin() + "/two-megabytes", {}, "", ""}).body.size(),
              2u << 20);
}

// One connection for the calls of a client, so that each does not pay a TCP and TLS handshake;
// nothing of one exchange's options stays for the next (a POST's body, a custom method).
TEST_F(HttpClientTest, KeepsItsConnectionFromOneExchangeToTheNext) {
    const std::string first = client_.send({"GET", server_.origin() + "/port", {}, "", ""}).body;
    const http::Response post =
        client_.send({"PUT", server_.origin() + "/echo", {}, "put-body", "text/plain"});
    EXPECT_EQ(http::findHeader(post.headers, "X-Method"), std::string("PUT"));
    EXPECT_EQ(client_.send({"GET", server_.origin() + "/echo", {}, "", ""}).body, "body:");
    EXPECT_EQ(client_.send({"GET", server_.origin() + "/port", {}, "", ""}).body, first);

    http::Client another;
    another.setTls(trustingTestCa());
    EXPECT_NE(another.send({"GET", server_.origin() + "/port", {}, "", ""}).body, first);
}

// libcurl refuses a text option longer than 8 MB; the exchange fails naming the option
// instead of going out without it.
TEST_F(HttpClientTest, AnOptionTheLibraryRefusesFailsTheExchange) {
    try {
        client_.send({"GET", server_.origin() + "/echo?" + std::string(9u << 20, 'q'), {}, "", ""});
        FAIL() << "the request went out";
    } catch (const http::TransportError& e) {
        EXPECT_STREQ(e.what(),
                     "The HTTP library refuses option URL: A libcurl function was given a bad "
                     "argument");
    }
    EXPECT_EQ(client_.send({"GET", server_.origin() + "/echo", {}, "", ""}).status, 200);
}

TEST(HttpClientLimits, ASettingChangesALimitButCannotLiftIt) {
    http::Client client;
    EXPECT_EQ(client.connectTimeout(), http::Client::kDefaultConnectTimeout);
    EXPECT_EQ(client.timeout(), http::Client::kDefaultTimeout);
    EXPECT_EQ(client.maxBodyBytes(), http::Client::kDefaultMaxBodyBytes);

    client.setTimeout(std::chrono::milliseconds(1234));
    client.setConnectTimeout(std::chrono::milliseconds(567));
    client.setMaxBodyBytes(1000);
    EXPECT_EQ(client.timeout(), std::chrono::milliseconds(1234));
    EXPECT_EQ(client.connectTimeout(), std::chrono::milliseconds(567));
    EXPECT_EQ(client.maxBodyBytes(), 1000u);

    client.setTimeout(std::chrono::milliseconds(0));
    client.setConnectTimeout(std::chrono::milliseconds(-1));
    client.setMaxBodyBytes(0);
    EXPECT_EQ(client.timeout(), http::Client::kDefaultTimeout);
    EXPECT_EQ(client.connectTimeout(), http::Client::kDefaultConnectTimeout);
    EXPECT_EQ(client.maxBodyBytes(), http::Client::kDefaultMaxBodyBytes);

    client.setTimeout(std::chrono::hours(24 * 24));
    client.setMaxBodyBytes(SIZE_MAX);
    EXPECT_EQ(client.timeout(), http::Client::kMaxTimeout);
    EXPECT_EQ(client.maxBodyBytes(), http::Client::kMaxBodyBytes);
}

TEST(HttpClientLimits, ASilentServerEndsTheCallAtTheTimeLimit) {
    SilentServer silent;
    http::Client client;
    client.setTls(trustingTestCa());
    client.setTimeout(std::chrono::milliseconds(400));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.send({"GET", "https://" + silent.host() + "/cob", {}, "", ""}),
                 http::TransportError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(HttpClientErrors, SpeaksOnlyHttpAndHttps) {
    http::Client client;
    for (const char* url :
         {"file:///etc/hostname", "ftp://127.0.0.1:1/x", "gopher://127.0.0.1:1/"}) {
        EXPECT_THROW(client.send({"GET", url, {}, "", ""}), http::TransportError) << url;
    }
}

TEST_F(HttpClientTest, RefusesAnAnswerLargerThanTheLimit) {
    for (const char* path : {"/kilo", "/kilo-chunked"}) {
        SCOPED_TRACE(path);
        const http::Request request{"GET", server_.origin() + path, {}, "", ""};
        client_.setMaxBodyBytes(1000);
        EXPECT_EQ(client_.send(request).body.size(), 1000u);
        client_.setMaxBodyBytes(999);
        try {
            client_.send(request);
            ADD_FAILURE() << "no exception";
        } catch (const http::ResponseTooLarge& e) {
            EXPECT_EQ(e.limit(), 999u);
            EXPECT_STREQ(e.what(), "The answer is too large: more than 999 bytes");
        }
    }
}

TEST(HttpClientErrors, RaisesTransportErrorWhenNothingAnswers) {
    http::Client client;
    client.setConnectTimeout(std::chrono::milliseconds(2000));
    EXPECT_THROW(
        client.send({"GET", "https://127.0.0.1:" + std::to_string(closedPort()) + "/", {}, "", ""}),
        http::TransportError);
}

TEST(HttpClientErrors, RaisesTransportErrorForAMissingCredentialFile) {
    http::Client client;
    http::TlsSettings tls = trustingTestCa();
    tls.certificateFile = (pki().folder() / "missing.pem").string();
    client.setTls(tls);
    EXPECT_THROW(client.send({"GET", "https://127.0.0.1:1/", {}, "", ""}), http::TransportError);
}

TEST(HttpClientErrors, RefusesACredentialFilePastTheLimitBeforeConnecting) {
    const std::filesystem::path oversized = pki().folder() / "oversized.pem";
    {
        std::ofstream out(oversized, std::ios::binary);
        out << std::string(http::kMaxCredentialFileBytes + 1, 'A');
        ASSERT_TRUE(out.flush()) << "writing " << oversized;
    }
    struct Case {
        const char* name;
        std::string http::TlsSettings::*file;
    };
    const Case cases[] = {{"certificate", &http::TlsSettings::certificateFile},
                          {"private key", &http::TlsSettings::privateKeyFile},
                          {"PFX", &http::TlsSettings::pfxFile}};
    for (const Case& c : cases) {
        http::Client client;
        http::TlsSettings tls = trustingTestCa();
        tls.*c.file = oversized.string();
        client.setTls(tls);
        try {
            client.send(
                {"GET", "https://127.0.0.1:" + std::to_string(closedPort()) + "/", {}, "", ""});
            ADD_FAILURE() << c.name << ": no error";
        } catch (const http::TransportError& e) {
            EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

// Mutual TLS: every way of giving the client credentials reaches the server.
TEST(HttpClientMutualTls, PresentsTheClientCertificateInEveryForm) {
    TestHttpsServer server(pki(), ClientCertificate::Required);
    server.server().Get("/who", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(TestHttpsServer::clientCommonName(req), "text/plain");
    });
    server.start();

    struct Case {
        const char* name;
        void (*fill)(http::TlsSettings&);
    };
    const Case cases[] = {
        {"PEM text",
         [](http::TlsSettings& t) {
             t.certificateText = pki().clientCertificatePem;
             t.privateKeyText = pki().clientKeyPem;
         }},
        {"DER text",
         [](http::TlsSettings& t) {
             t.certificateText = pki().clientCertificateDer;
             t.privateKeyText = pki().clientKeyDer;
         }},
        {"PEM files",
         [](http::TlsSettings& t) {
             t.certificateFile = pki().clientCertificateFile;
             t.privateKeyFile = pki().clientKeyFile;
         }},
        {"PFX content",
         [](http::TlsSettings& t) {
             t.pfxContent = pki().clientPfx;
             t.pfxPassword = pki().clientPfxPassword;
         }},
        {"PFX file",
         [](http::TlsSettings& t) {
             t.pfxFile = pki().clientPfxFile;
             t.pfxPassword = pki().clientPfxPassword;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http::Client client;
        http::TlsSettings tls = trustingTestCa();
        c.fill(tls);
        client.setTls(tls);
        const http::Response response = client.send({"GET", server.origin() + "/who", {}, "", ""});
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, pki().clientCommonName);
    }

    http::Client anonymous;
    anonymous.setTls(trustingTestCa());
    EXPECT_THROW(anonymous.send({"GET", server.origin() + "/who", {}, "", ""}),
                 http::TransportError);

    http::Client wrongPassword;
    http::TlsSettings tls = trustingTestCa();
    tls.pfxContent = pki().clientPfx;
    tls.pfxPassword = "errada";
    wrongPassword.setTls(tls);
    EXPECT_THROW(wrongPassword.send({"GET", server.origin() + "/who", {}, "", ""}),
                 http::TransportError);
}

// A plain-HTTP forward proxy that answers itself, recording what it was asked.
TEST(HttpClientProxy, SendsTheRequestThroughTheProxyWithItsCredentials) {
    httplib::Server proxy;
    std::mutex mutex;
    std::string target;
    std::string authorization;
    proxy.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        target = req.target;
        authorization = req.get_header_value("Proxy-Authorization");
        res.set_content("via proxy", "text/plain");
    });
    const int port = proxy.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { proxy.listen_after_bind(); });

    http::Client client;
    client.setProxy({"127.0.0.1", port, "usuario", "senha"});
    const http::Response response =
        client.send({"GET", "http://servico.invalid/recurso", {}, "", ""});
    proxy.stop();
    thread.join();

    EXPECT_EQ(response.body, "via proxy");
    std::lock_guard lock(mutex);
    EXPECT_EQ(target, "http://servico.invalid/recurso");
    EXPECT_EQ(authorization, "Basic dXN1YXJpbzpzZW5oYQ==");  // usuario:senha
}

}  // namespace
