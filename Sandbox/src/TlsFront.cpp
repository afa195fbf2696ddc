#include <Sandbox/TlsFront.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <array>
#include <stdexcept>
#include <thread>

namespace Sandbox
{
namespace
{

namespace asio = boost::asio;
using asio::ip::tcp;

constexpr long DAY_SECONDS = 24 * 60 * 60;
constexpr const char* ADDRESS = "127.0.0.1";

template <typename T, void (*Free)(T*)>
struct Freeing
{
    void operator()(T* value) const { Free(value); }
};

/// One deleter type for each pair, which a lambda's type in an alias would not give every compiler.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freeing<T, Free>>;

void Check(bool succeeded, const char* what)
{
    if (!succeeded)
        throw std::runtime_error(std::string("The TLS front cannot make its certificate: ") + what);
}

void AddExtension(X509* certificate, int id, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, id, value));
    Check(extension && X509_add_ext(certificate, extension.get(), -1) == 1, value);
}

/// A self-signed certificate for the loopback address, valid for a day around now.
Owned<X509, X509_free> MakeCertificate(EVP_PKEY* key)
{
    Owned<X509, X509_free> certificate(X509_new());
    Check(certificate && X509_set_version(certificate.get(), X509_VERSION_3) == 1, "version");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -DAY_SECONDS);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), DAY_SECONDS);
    X509_NAME* const name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(ADDRESS), -1, -1, 0);
    Check(X509_set_issuer_name(certificate.get(), name) == 1 && X509_set_pubkey(certificate.get(), key) == 1, "name");
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1");
    Check(X509_sign(certificate.get(), key, EVP_sha256()) > 0, "signature");
    return certificate;
}

std::string ToPem(X509* certificate)
{
    const Owned<BIO, BIO_free_all> memory(BIO_new(BIO_s_mem()));
    Check(memory && PEM_write_bio_X509(memory.get(), certificate) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &data);
    return {data, static_cast<std::size_t>(size)};
}

/// One client's connection, and the plain one that it is passed on to. Both directions flow at once; the first end
/// that either side makes closes both.
class Pipe : public std::enable_shared_from_this<Pipe>
{
public:
    Pipe(tcp::socket client, asio::ssl::context& tls, tcp::endpoint back)
        : m_client(std::move(client), tls), m_back(m_client.get_executor()), m_backEndpoint(back)
    {}

    void Start()
    {
        m_client.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](auto error) {
            if (error)
                return self->Close();
            self->m_back.async_connect(self->m_backEndpoint, [self](auto connectError) {
                if (connectError)
                    return self->Close();
                Pump(self, self->m_client, self->m_back, self->m_toBack);
                Pump(self, self->m_back, self->m_client, self->m_toClient);
            });
        });
    }

private:
    using Buffer = std::array<char, 16 * 1024>;

    template <typename From, typename To>
    static void Pump(const std::shared_ptr<Pipe>& self, From& from, To& to, Buffer& buffer)
    {
        from.async_read_some(asio::buffer(buffer), [self, &from, &to, &buffer](auto error, std::size_t size) {
            if (error)
                return self->Close();
            asio::async_write(to, asio::buffer(buffer, size), [self, &from, &to, &buffer](auto writeError, auto) {
                if (writeError)
                    return self->Close();
                Pump(self, from, to, buffer);
            });
        });
    }

    void Close()
    {
        boost::system::error_code ignored;
        m_back.close(ignored);
        m_client.lowest_layer().close(ignored);
    }

    asio::ssl::stream<tcp::socket> m_client;
    tcp::socket m_back;
    const tcp::endpoint m_backEndpoint;
    Buffer m_toBack;
    Buffer m_toClient;
};

} // namespace

class TlsFront::Relay
{
public:
    explicit Relay(int backPort)
        : m_key(EVP_EC_gen("P-256")), m_back(asio::ip::make_address(ADDRESS), static_cast<unsigned short>(backPort))
    {
        Check(m_key != nullptr, "key");
        const auto certificate = MakeCertificate(m_key.get());
        m_certificate = ToPem(certificate.get());
        Check(SSL_CTX_use_certificate(m_tls.native_handle(), certificate.get()) == 1 &&
                  SSL_CTX_use_PrivateKey(m_tls.native_handle(), m_key.get()) == 1,
              "context");
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Relay()
    {
        m_io.stop();
        m_thread.join();
    }

    int GetPort() const { return m_acceptor.local_endpoint().port(); }
    const std::string& GetCertificate() const { return m_certificate; }

private:
    void Accept()
    {
        m_acceptor.async_accept([this](auto error, tcp::socket client) {
            if (error)
                return;
            std::make_shared<Pipe>(std::move(client), m_tls, m_back)->Start();
            Accept();
        });
    }

    Owned<EVP_PKEY, EVP_PKEY_free> m_key;
    std::string m_certificate;
    const tcp::endpoint m_back;
    asio::ssl::context m_tls{asio::ssl::context::tls_server};
    asio::io_context m_io;
    tcp::acceptor m_acceptor{m_io, tcp::endpoint(asio::ip::make_address(ADDRESS), 0)};
    std::thread m_thread;
};

TlsFront::TlsFront(int backPort) : m_relay(std::make_unique<Relay>(backPort)) {}

TlsFront::~TlsFront() = default;

int TlsFront::GetPort() const
{
    return m_relay->GetPort();
}

std::string TlsFront::Url(const std::string& target) const
{
    return "https://" + std::string(ADDRESS) + ':' + std::to_string(GetPort()) + target;
}

const std::string& TlsFront::GetCertificate() const
{
    return m_relay->GetCertificate();
}

} // namespace Sandbox
