#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace services_test {

// A service on 127.0.0.1 that answers every GET and POST with one canned HTTP answer, or a
// silent one that never answers, and keeps what the last request carried.
class LocalService {
  public:
    struct Answer {
        Answer(std::string body, std::string contentType = "text/xml; charset=utf-8",
               int status = 200)
            : body(std::move(body)), contentType(std::move(contentType)), status(status) {}
        // Requests are taken and held unanswered until the service ends.
        static Answer none() {
            Answer silence("");
            silence.silent = true;
            return silence;
        }
        std::string body;
        std::string contentType;
        int status;
        bool silent = false;
    };

    explicit LocalService(Answer answer) : answer_(std::move(answer)) {
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            method = req.method;
            path = req.path;
            target = req.target;
            body = req.body;
            soapAction = req.get_header_value("SOAPAction");
            contentType = req.get_header_value("Content-Type");
            if (answer_.silent) {
                std::unique_lock lock(mutex_);
                ending_.wait(lock, [this] { return ended_; });
                return;
            }
            res.status = answer_.status;
            res.set_content(answer_.body, answer_.contentType);
        };
        server_.Get(".*", handler);
        server_.Post(".*", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Connections wait in the listen backlog until the thread accepts them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalService() {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        ending_.notify_all();
        server_.stop();
        thread_.join();
    }
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/svc"; }

    std::string method, path, target, body, soapAction, contentType;

  private:
    Answer answer_;
    std::mutex mutex_;
    std::condition_variable ending_;
    bool ended_ = false;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace services_test
