// Switches and endpoints shared by the analytics modules, owned by the runtime.
//
// Contract: any thread. The switches are atomic; the three base URLs are read and written
// under the object's lock. The URLs start as the endpoints of the app's settings ("analytics"
// section); tests and the real-time debugger replace them.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class UTVariables final {
public:
    UTVariables();

    bool mRealTimeDebug() const { return realTimeDebug_.load(); }
    void setMRealTimeDebug(bool on) { realTimeDebug_.store(on); }
    bool mIsRunningBackground() const { return runningBackground_.load(); }
    void setMIsRunningBackground(bool on) { runningBackground_.store(on); }
    bool mIs2G_3G() const { return is2G3G_.load(); }
    void setMIs2G_3G(bool on) { is2G3G_.store(on); }
    bool mIsDelay() const { return isDelay_.load(); }
    void setMIsDelay(bool on) { isDelay_.store(on); }
    // Never set.
    std::optional<std::string> mSdkVersion() const { return std::nullopt; }

    std::string mUploadUrl() const;
    void setMUploadUrl(std::string url);
    std::string mConfigurationUrl() const;
    void setMConfigurationUrl(std::string url);
    std::string mExceptionRepoterURL() const;
    void setMExceptionRepoterURL(std::string url);

private:
    std::atomic<bool> realTimeDebug_{false};
    std::atomic<bool> runningBackground_{false};
    std::atomic<bool> is2G3G_{false};
    std::atomic<bool> isDelay_{false};
    mutable std::mutex lock_;
    std::string mUploadUrl_;
    std::string mConfigurationUrl_;
    std::string mExceptionRepoterURL_;
};
