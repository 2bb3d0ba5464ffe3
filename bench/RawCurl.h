// The plain libcurl side of the screen benchmarks: a list of transfers (URL, and a form body
// for a POST) run to their end together on one multi handle.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

inline size_t rawCurlCollect(char* bytes, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

// Runs the transfers to their end on one multi handle; the bodies in order.
inline std::vector<std::string> fetchAll(CURLM* multi, const std::vector<std::pair<std::string, std::string>>& requests) {
    std::vector<std::string> bodies(requests.size());
    std::vector<CURL*> handles;
    for (size_t at = 0; at < requests.size(); ++at) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, requests[at].first.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, rawCurlCollect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[at]);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        if (!requests[at].second.empty())
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, requests[at].second.c_str());
        curl_multi_add_handle(multi, easy);
        handles.push_back(easy);
    }
    int running = 0;
    do {
        curl_multi_perform(multi, &running);
        if (running)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    } while (running);
    for (CURL* easy : handles) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    return bodies;
}
