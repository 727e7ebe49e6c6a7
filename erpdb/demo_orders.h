/*
 * Declares the order and order-line rows that the generators fill in before writeOrder and
 * writeLine insert them. Value fields may stay null, while plain fields always carry a value.
 * Their defaults make a minimal row: company 1, status "A", entered by "DEMO".
 */
#pragma once

#include <string>
#include <vector>

#include "erpdb/demo_writer.h"

namespace erpdb {

// One row of VORTA_VEN.PEDIDO as the generator builds it; empty values are nulls.
struct DemoOrder {
    long long sequencial = 0;
    long long empresa = 1;
    long long numero = 0;
    // A Value left default-constructed is written as a null; e.g. faturamento stays null on orders
    // that are not invoiced.
    Value cliente;
    long long representante = 1;
    std::string emissao;
    Value faturamento;
    Value entrega;
    long long categoria = 1;
    long long condicao = 1;
    long long especie = 1;
    long long regiao = 1;
    Value romaneio;
    double descontoPromocional = 0;
    double descontoEspecial = 0;
    double descontoConcedido = 0;
    double descontoDuplicata = 0;
    Value localEntrega;
    std::string usuarioDigitacao = "DEMO";
    Value usuarioAprovacao;
    Value usuarioCancelamento;
    Value usuarioRomaneio;
    Value dataRomaneio;
    std::string situacao = "A";
    long long tabela = 1;
    Value motivoCancelamento;
    long long plataforma = 0;
};

// One row of VORTA_VEN.ITEM_PEDIDO.
struct DemoLine {
    long long sequencial = 0;
    long long pedido = 0;
    long long produto = 1;
    double quantidade = 0;
    double quantidadeOriginal = 0;
    Value quantidadeExpedido;
    Value quantidadePeso;
    Value quantidadePesoBruto;
    Value quantidadeDevolvida;
    double valorUnitario = 0;
    // Unlike the other Value fields, the discount defaults to 0.0 rather than null.
    Value desconto = 0.0;
    std::string tipoUnidade = "U";
    Value pesoMedioEstoque;
    std::string expedido = "N";
    Value notaFiscal;
};

void writeOrder(DemoWriter& writer, const DemoOrder& order);
void writeLine(DemoWriter& writer, const DemoLine& line);

// "2026-MM-DD HH:MM:00".
std::string demoDate(int year, int month, int day, int hour = 0, int minute = 0);

}  // namespace erpdb
